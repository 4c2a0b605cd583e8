// Mouse pointer shapes of a window, and the busy pointer guard.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace vantor::platform {

enum class Pointer { Default, Busy, NoDrop };

void SetPointer(QWidget* widget, Pointer pointer);
Pointer GetPointer(const QWidget* widget);

// Shows the busy pointer over the given windows and restores the default pointer on
// every exit path (or earlier with Restore()).
class BusyPointer {
public:
    explicit BusyPointer(std::initializer_list<QWidget*> windows);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Restores the default pointer now on all windows, or on one of them.
    void Restore();
    void Restore(QWidget* window);
    // Adds a window to those that show the busy pointer.
    void Add(QWidget* window);

private:
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace vantor::platform
