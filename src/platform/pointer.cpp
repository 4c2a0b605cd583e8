#include "platform/pointer.h"

namespace vantor::platform {

namespace {
const char* const PointerProperty = "vantorPointer";
}

void SetPointer(QWidget* widget, Pointer pointer) {
    if (widget == nullptr) {
        return;
    }
    widget->setProperty(PointerProperty, static_cast<int>(pointer));
    switch (pointer) {
        case Pointer::Default:
            widget->unsetCursor();
            break;
        case Pointer::Busy:
            widget->setCursor(Qt::WaitCursor);
            break;
        case Pointer::NoDrop:
            widget->setCursor(Qt::ForbiddenCursor);
            break;
    }
}

Pointer GetPointer(const QWidget* widget) {
    if (widget == nullptr) {
        return Pointer::Default;
    }
    return static_cast<Pointer>(widget->property(PointerProperty).toInt());
}

BusyPointer::BusyPointer(std::initializer_list<QWidget*> windows) {
    for (QWidget* window : windows) {
        Add(window);
    }
}

BusyPointer::~BusyPointer() {
    Restore();
}

void BusyPointer::Add(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    windows_.emplace_back(window);
    SetPointer(window, Pointer::Busy);
}

void BusyPointer::Restore() {
    for (const QPointer<QWidget>& window : windows_) {
        SetPointer(window.data(), Pointer::Default);
    }
    windows_.clear();
}

void BusyPointer::Restore(QWidget* window) {
    SetPointer(window, Pointer::Default);
    std::erase_if(windows_, [window](const QPointer<QWidget>& w) { return w.data() == window; });
}

}  // namespace vantor::platform
