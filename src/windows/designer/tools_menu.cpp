#include "windows/designer/tools_menu.h"

#include <QAction>
#include <QApplication>

#include "windows/alignments/alignments_window.h"
#include "windows/boxtype/box_type_window.h"
#include "windows/designer/designer_widgets.h"
#include "windows/enclosure/enclosure_window.h"
#include "windows/filters/filters_window.h"
#include "windows/optimise/optimise_window.h"
#include "windows/portoptions/port_options_window.h"

namespace vantor::windows {

namespace {

// Brings a tool window to the front; a window already open is refreshed first (showing
// a hidden one refreshes it).
template <typename Form>
void ShowRefreshed(Form& form) {
    if (form.isVisible()) {
        form.Refresh();
    }
    form.show();
    form.raise();
    form.activateWindow();
}

}  // namespace

ToolsMenu::ToolsMenu(QWidget* window, core::DesignState& state, core::DriverDetails* details,
                     platform::Services& services, const platform::DesignEvents& events)
    : QMenu(QStringLiteral("&Tools"), window),
      window_(window),
      state_(state),
      details_(details),
      services_(services),
      events_(events) {
    setObjectName(QStringLiteral("Tools_Cmd"));

    QAction* alignments = addAction(QStringLiteral("&Alignments…"));
    alignments->setObjectName(QStringLiteral("Tools_Alignments"));
    connect(alignments, &QAction::triggered, this, &ToolsMenu::OpenAlignments);

    QAction* optimise = addAction(QStringLiteral("&Optimise…"));
    optimise->setObjectName(QStringLiteral("Tools_Optimise"));
    connect(optimise, &QAction::triggered, this, &ToolsMenu::OpenOptimise);

    QAction* enclosure = addAction(QStringLiteral("&Enclosure…"));
    enclosure->setObjectName(QStringLiteral("Tools_Enclosure"));
    connect(enclosure, &QAction::triggered, this, &ToolsMenu::OpenEnclosure);

    QAction* portOptions = addAction(QStringLiteral("&Port Options…"));
    portOptions->setObjectName(QStringLiteral("Tools_Port_Options"));
    connect(portOptions, &QAction::triggered, this, &ToolsMenu::OpenPortOptions);

    QAction* boxType = addAction(QStringLiteral("Box &Type…"));
    boxType->setObjectName(QStringLiteral("Tools_Box_Type"));
    connect(boxType, &QAction::triggered, this, &ToolsMenu::OpenBoxType);

    QAction* filters = addAction(QStringLiteral("&Filters…"));
    filters->setObjectName(QStringLiteral("Tools_Filters"));
    connect(filters, &QAction::triggered, this, &ToolsMenu::OpenFilters);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* /*old*/, QWidget* now) { FocusChanged(now); });
}

void ToolsMenu::FocusChanged(QWidget* now) {
    for (QWidget* widget = now; widget != nullptr && widget != window_;
         widget = widget->parentWidget()) {
        if (const auto* panel = qobject_cast<const BoxPanel*>(widget)) {
            if (core::IsUserSlot(panel->SlotNumber()) && panel->window() == window_) {
                lastPanel_ = panel->SlotNumber();
            }
            return;
        }
    }
}

void ToolsMenu::OpenAlignments() {
    if (alignments_.isNull()) {
        alignments_ = new AlignmentsWindow(window_, state_, services_, events_);
        connect(alignments_, &AlignmentsWindow::boxPutIn, this, &ToolsMenu::boxPutIn);
    }
    ShowRefreshed(*alignments_);
}

void ToolsMenu::OpenOptimise() {
    if (optimise_.isNull()) {
        optimise_ = new OptimiseWindow(window_, state_, services_, events_);
        connect(optimise_, &OptimiseWindow::boxPutIn, this, &ToolsMenu::boxPutIn);
    }
    ShowRefreshed(*optimise_);
}

void ToolsMenu::OpenEnclosure() {
    // The enclosure reads nothing from the design: nothing to refresh.
    if (enclosure_.isNull()) {
        enclosure_ = new EnclosureWindow(window_, services_);
    }
    enclosure_->show();
    enclosure_->raise();
    enclosure_->activateWindow();
}

void ToolsMenu::OpenPortOptions() {
    if (portOptions_.isNull()) {
        portOptions_ = new PortOptionsWindow(window_, state_, services_, events_, details_);
    }
    ShowRefreshed(*portOptions_);
}

void ToolsMenu::OpenBoxType() {
    if (boxType_.isNull()) {
        boxType_ = new BoxTypeWindow(window_, state_, services_, events_);
        connect(boxType_, &BoxTypeWindow::boxChanged, this, &ToolsMenu::boxChanged);
    }
    // The box of the panel worked in since the window last opened; without one, the
    // box it showed (box 1 at first).
    boxType_->ShowBox(lastPanel_);
    lastPanel_ = 0;
    ShowRefreshed(*boxType_);
}

void ToolsMenu::OpenFilters() {
    if (filters_.isNull()) {
        filters_ = new FiltersWindow(window_, state_, details_, services_, events_);
        connect(filters_, &FiltersWindow::systemChanged, this,
                [this] { emit systemChanged(false); });
        connect(filters_, &FiltersWindow::driveLevelChanged, this,
                [this] { emit systemChanged(true); });
    }
    ShowRefreshed(*filters_);
}

}  // namespace vantor::windows
