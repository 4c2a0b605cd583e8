// The box designer: four user boxes, the two alignment boxes, the response graph, the
// port calculator and the print menu. Every value it edits lives in the design state;
// the window keeps only what its controls show and the picture on the graph canvas.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>
#include <unordered_map>

#include "core/box_types.h"
#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "files/design_file.h"
#include "files/speaker_file.h"
#include "graph/response_graph.h"
#include "platform/design_events.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "windows/designer/designer_scale.h"
#include "windows/designer/designer_widgets.h"
#include "windows/measurement/measurement_overlay.h"

class QPainter;

namespace vantor::windows {

// What a dropped box panel lands on.
enum class DropKind {
    Ignored,         // a control that takes no drops: nothing happens
    Background,      // the window itself
    UserPanel,       // Cabinet(1) to Cabinet(4)
    AlignmentPanel,  // Cabinet(5), Cabinet(6)
    Graph,           // the response canvas
    X_Axis,          // the frequency scale
    PortControl      // Repeat_data, Port_Calculator, Box(k), Port_Dia_text
};

class ExportWindow;
class MeasurementWindow;

struct DropTarget {
    DropKind kind = DropKind::Ignored;
    int slot = 0;  // the panel's slot for UserPanel and AlignmentPanel
};

// The private MIME type of a dragged box panel; the data is the slot number as text.
inline constexpr const char* BoxPanelMimeType = "application/x-vantor-box-panel";

// The picture a dragged box panel shows under the pointer: the panel as it is on
// screen, half transparent, so that the graph and the panels under it stay in sight.
QPixmap PanelDragPixmap(QWidget& panel);

class DesignerWindow : public QMainWindow {
    Q_OBJECT

public:
    // The two commands of the "&Print" menu.
    enum class PrintKind { Report, Form };
    Q_ENUM(PrintKind)

    // The designer edits the program's design state; the driver details travel beside it.
    // Its beeps and message boxes, and those of the windows it opens, go through
    // `services`. It announces the changes of the boxes it makes through `events`, and
    // hands them to the windows it opens, which follow the design through them.
    DesignerWindow(core::DesignState& state, core::DriverDetails& details,
                   platform::Services& services, platform::DesignEvents& events,
                   QWidget* parent = nullptr);
    ~DesignerWindow() override;
    DesignerWindow(const DesignerWindow&) = delete;
    DesignerWindow& operator=(const DesignerWindow&) = delete;
    DesignerWindow(DesignerWindow&&) = delete;
    DesignerWindow& operator=(DesignerWindow&&) = delete;

    core::DesignState& State() { return state_; }
    core::DriverDetails& Details() { return details_; }
    // The services it was handed, which its print commands and its windows use.
    platform::Services& Services() const { return services_; }

    // Fills the designer from the design state and shows it with the focus in
    // Vb_text(1), which draws the graph: the graph title, the box fields and chart boxes,
    // the two alignment boxes, the port calculator. `busy` is the pointer the opening
    // window set; it is restored before the designer shows. DataChanged is left as it was.
    void ShowDesign(const QString& graphTitle, platform::BusyPointer& busy);
    // Puts a loaded file's boxes on the designer's controls after the file has been
    // applied to the design state: the box texts as the file spells them, its port box
    // (when it names box 1 to 4) and its port diameter text. Each change runs its
    // handler, as typing it would.
    void ShowLoadedBoxes(const files::SpeakerFile& file);
    // Puts a box into user box `slot` (1 to 4), as the tool windows ask: the volume and
    // tuning go into its fields and through their commit into the design state, the box
    // is charted and the graph redrawn, and the design is marked changed.
    void PutInBox(int slot, float vb, float fb);
    // The Box Type window changed user box `slot` in the design state: its fields show
    // its volume and tuning again (through their commit), the graph is redrawn, the
    // design is marked changed and the open windows are told.
    void ShowChangedBox(int slot);
    // The Filters window changed the system in front of the boxes (the drivers, the
    // drive, the amplifier, the filter chain; `driveLevel`: the details' drive level): the
    // graph is redrawn, the design is marked changed and the open windows are told.
    void ShowChangedSystem(bool driveLevel);
    // The small note the canvas shows while a filter chain acts ("Filters on: hp:4:20");
    // empty when none acts.
    QString CanvasNote() const;

    // Erases the canvas, draws grid and curves, updates the f3 labels and the port
    // calculator (keeping DataChanged), and disables Redraw.
    void RedrawAll();
    // Recomputes the port from the combo text and the option buttons; marks the design
    // changed.
    void CalculatePort();
    // The same without marking the design changed (a redraw changes nothing of it).
    void ShowPortCalculation();

    // The quantity the graph shows, chosen in the "&View" menu: the level (the Response
    // view) until the user picks another.
    core::Quantity CurrentView() const { return view_; }
    // Shows the graph in a view: checks its menu item, redraws the canvas with the
    // view's axis and sets the level labels to the axis's texts. The f3 labels are the
    // boxes' f3 (of their level responses) whatever the view.
    void ShowView(core::Quantity quantity);
    // A new design: the Response view again (drawn at the next opening, or at once when
    // the designer shows a graph).
    void ReturnToResponseView();
    // A design read from a file: the view stays when the design has the details it
    // needs, otherwise the Response view comes back.
    void KeepViewIfShowable();
    // The driver's fs, Qts or Vas changed in the main window. The graph is not redrawn
    // for that (Redraw All does it), except where the canvas would say something else:
    // a refusal or a note that no longer holds goes, and one that now holds appears, so
    // that the canvas and a printed page agree. Keele's and Dovan's boxes are computed
    // again for a usable driver, their panels at once.
    void DriverChanged();
    // The heading over the graph (the driver's model, manufacturer and description), for
    // a driver put in while the designer is open.
    void ShowGraphTitle(const QString& graphTitle);

    // The six chart check boxes as the drawers take them.
    graph::ChartFlags ChartedBoxes() const;
    // Shows the f3 captions a curve pass returned (the printed report passes its own).
    void ApplyF3Captions(const graph::F3Captions& captions);

    // Why no response can be drawn (fs or Qts not above 0), written on the canvas by
    // RedrawAll; empty when the responses can be drawn.
    QString NoResponseNote() const;

    // The port option button that is set, or 0.
    int ChosenPortBox() const;
    // Sets no port option button.
    void ClearPortBoxes();

    // Drag and drop of the user box panels. The drop target of a control under the
    // pointer, the pointer feedback while a panel is dragged over it, and the drop rules.
    DropTarget DropTargetOf(const QWidget* widget) const;
    void DragOverPanel(int sourceSlot, const DropTarget& target);
    void DropPanel(int sourceSlot, const DropTarget& target);

    // The measured response laid over the Response view (not stored in the design).
    const MeasurementOverlay& Measurement() const { return measurement_; }

signals:
    // A command of the "&Print" menu was chosen. Whoever prints knows the driver's texts
    // (the main window); the designer gives the design, the view and the measurement.
    void printRequested(vantor::windows::DesignerWindow::PrintKind kind);
    // "Driver &Details…" of the View menu was chosen. The item is available only while
    // something listens (the main window, which shows its Driver Details window).
    void driverDetailsRequested();
    // A speaker file was dropped from a file manager, told once the drop has ended. The
    // designer takes such a drop only while something listens.
    void speakerFileDropped(const std::string& path);
    // A press on user panel `slot` started a drag of it. While something listens, the
    // listener carries the drag (the tests, which cannot run the toolkit's drag loop);
    // otherwise the designer runs the drag itself.
    void dragStarted(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The View menu's "Driver &Details…" is available while driverDetailsRequested has a
    // listener.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Draws CanvasNote() on the canvas.
    void DrawChainNote(QPainter& painter) const;
    // Computes Keele's and Dovan's boxes (slots 5 and 6) and writes their panels.
    void ShowAlignments();
    // RedrawAll for a reason other than the boxes' values (the size, the driver).
    void RedrawKeepingOutOfDate();
    // A speaker file dropped from a file manager is taken while speakerFileDropped has a
    // listener.
    bool TakesSpeakerFiles() const;

    // Controls, by the names of the layout; arrays are 1-based (Y_Axis from 0).
    QLabel* Graph_Title = nullptr;
    GraphCanvas* Graph = nullptr;
    QLabel* X_Axis = nullptr;
    QPushButton* Redraw = nullptr;
    QLabel* Keele_Vb = nullptr;
    QLabel* Keele_fb = nullptr;
    QLabel* Dovan_Vb = nullptr;
    QLabel* Dovan_fb = nullptr;
    QGroupBox* Port_Calculator = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Repeat_data = nullptr;
    QComboBox* Port_Dia_text = nullptr;
    QLabel* Port_length_text = nullptr;
    QLabel* Help_Line_Freq = nullptr;
    // The "&Print" menu; its two commands are told by printRequested.
    QMenu* Print_Cmd = nullptr;
    QAction* Print_Report = nullptr;
    QAction* Print_Form = nullptr;
    // The "&View" menu: one exclusive item per view, Response first.
    QMenu* View_Cmd = nullptr;
    std::unordered_map<core::Quantity, QAction*> viewActions_;
    // After the views: the Export window and the measured response.
    QAction* View_Export = nullptr;
    QAction* View_Load_Measurement = nullptr;
    QAction* View_Clear_Measurement = nullptr;
    // Last: the driver's details, which the views other than the Response need.
    QAction* View_Driver_Details = nullptr;
    // What the canvas says instead of curves (a refusal, a missing detail), as the last
    // RedrawAll wrote it; empty when it drew curves.
    QString shownRefusal_;
    // The driver's fs, Qts and Vas that the curves on view were drawn with.
    std::array<float, 3> drawnDriver_{};
    // Redraw All is available only because the driver differs from the one drawn.
    bool redrawForDriverOnly_ = false;
    // The negative port length whose reason the help line last gave.
    QString notedPortResult_;
    QString helpBeforePortNote_;
    // What a redraw would write on the canvas now instead of curves.
    QString CanvasRefusal() const;

    QLabel* Y_Axis(int n) const { return yAxis_.at(static_cast<std::size_t>(n)); }
    BoxPanel* Cabinet(int i) const { return cabinet_.at(Slot(i)); }
    QCheckBox* Draw_it(int i) const { return drawIt_.at(Slot(i)); }
    QLabel* f3_text(int i) const { return f3Text_.at(Slot(i)); }
    QLineEdit* Vb_text(int k) const { return vbText_.at(Slot(k)); }
    QLineEdit* fb_text(int k) const { return fbText_.at(Slot(k)); }
    QRadioButton* Box(int k) const { return box_.at(Slot(k)); }

    static std::size_t Slot(int i) { return static_cast<std::size_t>(i - 1); }

    void CreateMenu();
    void CreateViewMenu();
    // The Export and measurement items at the end of the View menu.
    void CreateMeasurementItems();
    void ShowExportForm();
    MeasurementWindow& EnsureMeasurementForm();
    void LoadMeasurement();
    void ClearMeasurement();
    // A load, clear or new match: the Clear item follows and the graph is redrawn.
    void MeasurementChanged();
    // The texts of the level labels Y_Axis(0) to Y_Axis(7) for an axis; the Response
    // view's labels keep the layout's places, the other views' take the room left of
    // the canvas for their longer numbers.
    void ShowLevelLabels(const core::LevelAxis& axis);
    void CreateGraphArea(QWidget* client);
    void CreateUserPanel(QWidget* client, int k);
    void CreateAlignmentPanel(QWidget* client, int slot);
    void CreatePortCalculator(QWidget* client);
    void CreateHelpLine(QWidget* client);
    void SetTabOrder();
    void ConnectHandlers();
    void RegisterDropTargets();
    QLineEdit* CreateField(QWidget* parent, const QString& name, int left, int top, int width,
                           int height);

    void ShowHelp(const QString& text);
    // After the layout was placed at a new size: the help line sizes itself to its text
    // again, and a new factor redraws the graph at the new size.
    void Rescaled(bool factorChanged);
    void ChartClicked(int slot);
    void VolumeGainsFocus(int k);
    void CommitVolume(int k);
    void CommitTuning(int k);
    // A volume or tuning typed into a radiator or bandpass box's panel that the box
    // refuses (RefuseTypedBoxValue): true when refused, and nothing is committed.
    bool RefuseTyped(int k, core::BoxParameter parameter);
    // Stores a committed box volume or tuning; a new value is told to the tool windows.
    void StoreBoxValue(float& stored, double committed);
    void SwapSlots(int source, int target);
    void StartPanelDrag(int slot, QPoint hotSpot);
    // The three jobs of the event filter, each on its own: drag and drop over every
    // control, the keys typed into the diameter box, Enter released in a box field.
    bool HandleDragEvent(QWidget* widget, QEvent* event);
    bool HandleDiameterKey(QKeyEvent* key);
    void HandleEnterInBoxField(const QObject* watched, const QKeyEvent& key);
    void NoteEnterPressed(const QObject* watched, const QKeyEvent& key);
    // The drop target of the control under the pointer, for drag events that reach a
    // control at that position.
    DropTarget DropTargetAt(QWidget* receiver, QPoint position) const;

    core::DesignState& state_;
    core::DriverDetails& details_;
    platform::Services& services_;
    platform::DesignEvents& events_;

    std::array<QLabel*, 8> yAxis_{};
    std::array<BoxPanel*, 6> cabinet_{};
    std::array<QCheckBox*, 6> drawIt_{};
    std::array<QLabel*, 6> f3Text_{};
    std::array<QLineEdit*, 4> vbText_{};
    std::array<QLineEdit*, 4> fbText_{};
    std::array<QRadioButton*, 4> box_{};
    QButtonGroup* boxGroup_ = nullptr;
    QWidget* client_ = nullptr;
    QStyle* indicatorStyle_ = nullptr;
    // Places the layout at the size of the client area.

    MeasurementOverlay measurement_;
    QPointer<MeasurementWindow> measurementForm_;
    QPointer<ExportWindow> exportForm_;

    std::unordered_map<const QWidget*, DropTarget> dropTargets_;
    // While a swap or a drop on the graph runs, the check boxes it sets leave the redraw
    // to its own RedrawAll.
    bool redrawDeferred_ = false;
    core::Quantity view_ = core::Quantity::Level;
    bool forwardingKey_ = false;
    // The box field that saw the last Enter pressed: a release counts only there, not
    // the release of an Enter that closed a dialog over the designer.
    const QObject* enterPressedIn_ = nullptr;
};

}  // namespace vantor::windows
