// The designer's "&Tools" menu: the alignments table, the optimiser, the enclosure, the
// port options and the box type, each a modeless tool window over the designer.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "platform/design_events.h"
#include "platform/services.h"

namespace vantor::windows {

class AlignmentsWindow;
class BoxTypeWindow;
class EnclosureWindow;
class FiltersWindow;
class OptimiseWindow;
class PortOptionsWindow;

// The menu "&Tools" (object name "Tools_Cmd") with "&Alignments…", "&Optimise…",
// "&Enclosure…", "&Port Options…", "Box &Type…" and "&Filters…". Each command creates its window on
// first use (owned by `window`, kept when closed), refreshes it from `state` and shows
// it; the windows are handed `services` and `events`, and the port options `details`,
// when given (the design's driver details, for its 17 m/s diameter). The Box Type window
// edits the types of the user boxes in `state`; it opens on the box whose panel (a
// BoxPanel of `window`) last had the focus since it last opened, or on the box it showed.
// The Filters window edits the drivers, the drive, the amplifier and the filter chain of
// `state.system`, and the drive level of `details`.
// The owner adds the menu to its menu bar.
class ToolsMenu : public QMenu {
    Q_OBJECT

public:
    ToolsMenu(QWidget* window, core::DesignState& state, core::DriverDetails* details,
              platform::Services& services, const platform::DesignEvents& events);

signals:
    // A tool window put a box into user box `slot` (1 to 4): litres and Hz, 0 Hz closed.
    void boxPutIn(int slot, float vb, float fb);
    // The Box Type window changed user box `slot` in the design (its type, a setting of
    // its type, its volume or tuning): the box's panel and the graph show it again.
    void boxChanged(int slot);
    // The Filters window changed the drivers, their wiring, the drive, the amplifier's
    // limit or the filter chain; `driveLevel` when it changed the details' drive level.
    void systemChanged(bool driveLevel);

private:
    Q_SLOT void OpenAlignments();
    Q_SLOT void OpenOptimise();
    Q_SLOT void OpenEnclosure();
    Q_SLOT void OpenPortOptions();
    Q_SLOT void OpenBoxType();
    Q_SLOT void OpenFilters();
    // Notes the user box whose panel takes the focus.
    void FocusChanged(QWidget* now);

    QWidget* window_;
    core::DesignState& state_;
    core::DriverDetails* details_;
    platform::Services& services_;
    const platform::DesignEvents& events_;
    QPointer<AlignmentsWindow> alignments_;
    QPointer<OptimiseWindow> optimise_;
    QPointer<EnclosureWindow> enclosure_;
    QPointer<PortOptionsWindow> portOptions_;
    QPointer<BoxTypeWindow> boxType_;
    QPointer<FiltersWindow> filters_;
    // The user box whose panel last had the focus since the Box Type window last
    // opened; 0 when none had.
    int lastPanel_ = 0;
};

}  // namespace vantor::windows
