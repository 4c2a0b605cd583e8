#include "windows/designer/tools_menu.h"

#include <QAction>

#include "windows/alignments/alignments_window.h"
#include "windows/enclosure/enclosure_window.h"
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

ToolsMenu::ToolsMenu(QWidget* window, const core::DesignState& state,
                     const core::DriverDetails* details, platform::Services& services,
                     const platform::DesignEvents& events)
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

}  // namespace vantor::windows
