// The box designer offscreen: its controls, the opening command, the handler cascade,
// the canvas picture, the port calculator and the drop rules.
#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/alignment.h"
#include "core/graph_geometry.h"
#include "core/number_text.h"
#include "core/response.h"
#include "graph/measurement_curve.h"
#include "graph/measurement_overlay.h"
#include "graph/response_graph.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "support/designer_controls.h"
#include "support/example_design.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "support/typed_design.h"
#include "windows/designer/designer_scale.h"
#include "windows/designer/designer_window.h"
#include "windows/export/text_file_choice.h"

using namespace vantor;
using windows::DesignerWindow;
using windows::DropKind;
using windows::DropTarget;
using namespace vantor::testing::designer;

// QtTest stores each table cell as a QVariant, so the types of the pointer and quantity columns
// have to be known to Qt's meta-type system. The macro has to stand outside every namespace, which
// is why these two lines come before the unnamed one.
Q_DECLARE_METATYPE(platform::Pointer)
Q_DECLARE_METATYPE(core::Quantity)

namespace {

// A stand-in for the main window: the window that opens the designer and the fields its
// graph title is made of.
struct MainWindowStandIn {
    // Declared before the fields because members are initialised in order and each field takes
    // this window as its parent. The window then owns the six line edits and deletes them with
    // itself, so the raw pointers below must not outlive this struct.
    QWidget window;
    QLineEdit* Model = new QLineEdit(&window);
    QLineEdit* Manuf = new QLineEdit(&window);
    QLineEdit* Desc = new QLineEdit(&window);
    QLineEdit* fs_text = new QLineEdit(&window);
    QLineEdit* Qts_text = new QLineEdit(&window);
    QLineEdit* Vas_text = new QLineEdit(&window);

    // The fields stand 24 pixels apart, their tops running from 0 to 120, so the last one ends at
    // 140 inside the 160 pixels of the window. Manuf and Desc get no object name and are reached
    // through the struct's pointers.
    MainWindowStandIn() {
        int top = 0;
        for (QLineEdit* field : {Model, Manuf, Desc, fs_text, Qts_text, Vas_text}) {
            field->setGeometry(0, top, 200, 20);
            top += 24;
        }
        Model->setObjectName("Model");
        fs_text->setObjectName("fs_text");
        Qts_text->setObjectName("Qts_text");
        Vas_text->setObjectName("Vas_text");
        window.resize(220, 160);
    }

    // The graph title the main window hands the designer.
    QString GraphTitle() const {
        // Two blanks join the parts whether or not they hold text. An empty maker therefore leaves
        // four blanks in a row, "W300    Woofer", which OpeningFillsDrawsAndKeepsDataChanged
        // expects in the designer's title.
        return Model->text() + "  " + Manuf->text() + "  " + Desc->text();
    }
};

// The example driver (fs 30 Hz, Qts 0.4, Vas 50 l), box 1 vented and box 2 sealed, both
// charted.
void ExampleDesign(core::DesignState& state) {
    // Fills the driver and the four user boxes but sets the chart flag of boxes 1 and 2 alone; the
    // flags of slots 3 to 6 stay as the state has them. Tests call this first and then change
    // single values, because a later call would overwrite their volumes, tunings and driver.
    state.fs = 30;
    state.Qts = 0.4f;
    state.Vas = 50;
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.BoxShown(1) = 1;
    state.Vb(2) = 50;
    state.fb(2) = 0;
    state.BoxShown(2) = 1;
    // Half a litre shows which path wrote a field: filled by the opening command it reads ".5",
    // and once committed or put in by PutInBox it reads "0.5". Several tests depend on that
    // difference.
    state.Vb(3) = 0.5f;
    state.fb(3) = 40;
    state.Vb(4) = 20;
    state.fb(4) = 45;
}

// What the canvas must show for a state and chart flags: the drawers on a clean image.
QImage ExpectedCanvas(const QImage& like, const core::DesignState& state,
                      const graph::ChartFlags& flags) {
    // The expected picture takes its size and format from the canvas it is compared with, since
    // images of another size or format would not compare equal even with the same drawing on them.
    QImage image(like.size(), like.format());
    // The ratio carries the screen's pixel ratio times the layout's factor, so drawers that work
    // in layout units fill an image of any size. It has to be set before the painter is opened, as
    // the painter takes its scale from the image at that moment.
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(graph::GraphBackground());
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    // The order matters for equality: what is painted later covers what is below it, so the grid
    // must be down before the curves, or the pixels where they cross would differ from the canvas.
    graph::EraseScreenGraph(painter);
    graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
    graph::DrawCurves(painter, graph::Target::Screen, state, flags, 0, 0);
    return image;
}

// What the canvas must show in a view other than the Response: the view's drawers on a
// clean image.
QImage ExpectedViewCanvas(const QImage& like, const graph::QuantityView& view) {
    // Prepared in the same way as in ExpectedCanvas. The difference lies in the drawers: the grid
    // here follows the view's own axis instead of the fixed decibel levels of the Response.
    QImage image(like.size(), like.format());
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(graph::GraphBackground());
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    // The view's message is handed to this call and not to the grid, so a view that cannot be
    // computed still yields a picture, the grid with the reason written on it. The tests of
    // missing details compare against exactly that.
    graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    return image;
}

// Driver details that every view can draw with: the worked driver's.
core::DriverDetails FullDetails() {
    return testing::ExampleDetails();
}

// Reads the eight texts beside the canvas, the unit first and then the seven levels from the top
// down, so index 0 is for example "dB" and index 7 is "-12". The order is that of
// graph::LevelLabelTexts, which lets the two be compared as lists.
QStringList LevelLabels(QObject& designer) {
    QStringList texts;
    for (int n = 0; n <= 7; ++n) {
        texts << Y_Axis(designer, n)->text();
    }
    return texts;
}

// Slots count from 1 but the list from 0, so entry 0 belongs to box 1 and entries 4 and 5 to the
// two alignment panels.
QStringList F3Labels(QObject& designer) {
    QStringList texts;
    for (int i = 1; i <= 6; ++i) {
        texts << f3_text(designer, i)->text();
    }
    return texts;
}

// Share of a slot's segment midpoints (every third) where its colour is within a pixel.
double CurveCoverage(const QImage& image, const core::DesignState& state, int slot) {
    // Measures how much of a slot's curve can be seen, by working the curve out again from the
    // state and looking for its colour along the way. A slot without a response gives 0, so a test
    // that asks for a minimum share fails instead of passing on an empty curve.
    const auto response = core::EvaluateBox(state, slot, true);
    if (!response) {
        return 0;
    }
    const QRgb colour = graph::SlotColour(slot).rgb();
    const std::vector<core::Segment> segments = core::CurveSegments(*response);
    int tried = 0;
    int found = 0;
    // Segments lie close together, so every third one is sample enough. The index is unsigned and
    // compared with the size, which makes an empty list skip the loop.
    for (std::size_t i = 0; i < segments.size(); i += 3) {
        const core::Segment& s = segments[i];
        // Segment ends are in twips, fifteen to a pixel: ends at 2970 and 3030 have their middle
        // at 3000, which is column 200. No scale factor enters here, so the result means something
        // just for an image with one pixel to each layout pixel.
        const int cx = int(std::lround((s.x0 + s.x1) / 2 / 15));
        const int cy = int(std::lround((s.y0 + s.y1) / 2 / 15));
        ++tried;
        bool hit = false;
        // Looks at the nine pixels around the middle and stops at the first match, which allows
        // for rounding in the drawing. Points outside the image are skipped by valid() and count
        // as not found. The colour must match exactly, so a stretch covered by another curve is a
        // miss too; tests with many curves therefore ask for a lower share.
        for (int dy = -1; dy <= 1 && !hit; ++dy) {
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                hit = image.valid(cx + dx, cy + dy) && image.pixel(cx + dx, cy + dy) == colour;
            }
        }
        found += hit ? 1 : 0;
    }
    // A curve without segments gives 0 rather than a division by zero.
    return tried == 0 ? 0 : double(found) / tried;
}

const QString GraphHelp =
    "Response Graph of the charted Boxes. Drag a Box here to chart it, Tab to move on";

// The branches follow Qt's class tree: the button branch serves check boxes, radio buttons and
// push buttons alike, because they share one base class. Access key marks stay in the text, as in
// "&Redraw All". A widget of another kind, or a null pointer, gives an empty string.
QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        return field->text();
    }
    return QString();
}

}  // namespace

// Each test works on the real window through its controls and then looks at three results: the
// design state, the texts of the controls and the canvas picture. Pictures are compared with ones
// the program's own drawers make from the same state, so a test shows that the window drew the
// right thing at the right time, while the few fixed texts pin the numbers themselves.
class DesignerWindowTest : public QObject {
    Q_OBJECT

private:
    // The designer works on this very object, not on a copy. Tests change it behind the window's
    // back, as the main window would, and read from it what the controls committed. It is declared
    // before the designer so that it is still there when the window is destroyed.
    core::DesignState state;
    core::DriverDetails details;
    // The designer's beeps and message boxes; made before it and gone after it.
    std::unique_ptr<testing::FakeServices> services;
    // Shared by the whole class: init() builds the other objects anew but leaves this one alone.
    platform::DesignEvents events;
    std::unique_ptr<MainWindowStandIn> main;
    std::unique_ptr<DesignerWindow> designer;

    // Shows the designer as a normal window whose client area has the given size.
    bool ShowWithClient(QSize client) {
        // The designer starts maximised, and a maximised window would not keep a size set on it,
        // so it is made a normal window first. The function reports failure by its result because
        // it is no test of its own; callers wrap it in QVERIFY.
        designer->setWindowState(Qt::WindowNoState);
        designer->show();
        if (!QTest::qWaitForWindowExposed(designer.get())) {
            return false;
        }
        // The menu bar takes its height from the window, not from the client area. With a menu bar
        // 22 pixels high, a client area of 800 x 578 needs a window of 800 x 600.
        designer->resize(client.width(), client.height() + designer->menuBar()->height());
        // The central widget gets its size only when the resize has been handled by the event
        // loop, so the size is waited for and not read at once. On a timeout the result is false.
        return QTest::qWaitFor([&] { return designer->centralWidget()->size() == client; });
    }

    // Finds a control of the designer by its name; a missing one fails the test.
    QWidget* Control(const QString& name) {
        // The tables name the bare client area in plain words, because its object name,
        // "Freq_Graph client", is the name of a parent in the layout table and says little in a
        // drop test.
        if (name == "window background") {
            return designer->centralWidget();
        }
        return &testing::Control<QWidget>(designer.get(), name);
    }

    // Runs the opening command as the main window's button does and waits for the
    // designer to take the focus (which draws the graph).
    bool Open() {
        // The main window is made active first, so that the designer taking over is a real change
        // of the active window, as when a user presses the button. Without it the later waits
        // could be met by a designer that was active all along.
        main->window.show();
        main->window.activateWindow();
        if (!QTest::qWaitForWindowActive(&main->window)) {
            return false;
        }
        // The busy pointer is put on the opener and handed to the opening command. It lives until
        // this function returns; the tests that read pointers do so afterwards and expect the
        // default on both windows.
        platform::BusyPointer busy({&main->window});
        designer->ShowDesign(main->GraphTitle(), busy);
        if (!QTest::qWaitForWindowActive(designer.get())) {
            return false;
        }
        // The first drawing hangs on box 1's volume field getting the focus, and that comes after
        // the window is active. Returning earlier would let a test read the canvas before anything
        // was drawn on it.
        return QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == Vb_text(*designer, 1); });
    }

    // Plays a whole drop without a mouse: the drag enters the target's middle and is then let go
    // there. The data is the number of the dragged box as decimal text under the panels' own type,
    // so box 2 travels as "2". The source panel is found by the designer from that number alone.
    void Drop(int source, QWidget* target, bool* accepted = nullptr) {
        // The events keep a pointer to this object and do not own it. That holds because sendEvent
        // returns only after the handler has run.
        QMimeData mime;
        mime.setData(windows::BoxPanelMimeType, QByteArray::number(source));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The enter event goes first, as in a real drag, since Qt ties what follows to a control
        // that the drag has entered.
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::LinkAction, &mime, Qt::NoButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        if (accepted != nullptr) {
            *accepted = drop.isAccepted();
        }
    }

private slots:
    // QtTest runs init() before and cleanup() after each test, and for a test with a table around
    // each row. Every row therefore starts with a fresh window and an empty design.
    void init();
    void cleanup();

    // A slot with the ending _data fills the table for the slot of the same name without it.
    // QtTest pairs the two by name alone, so they have to be renamed together.
    void ControlsSitWhereTheLayoutPutsThem_data();
    void ControlsSitWhereTheLayoutPutsThem();
    void ControlsShowTheirCaptions_data();
    void ControlsShowTheirCaptions();
    void PanelFramesRunAlongTheCheckBoxRow_data();
    void PanelFramesRunAlongTheCheckBoxRow();
    void ColoursAndFonts();
    void LayoutFillsTheClientArea_data();
    void LayoutFillsTheClientArea();
    void ControlsKeepTheLayoutAtAnyScale_data();
    void ControlsKeepTheLayoutAtAnyScale();
    void ScaledGraphIsDrawnAtItsSize();
    void ResizingKeepsAnOutOfDateGraphOutOfDate();
    void TabOrderFollowsTheLayout();

    void OpeningFillsDrawsAndKeepsDataChanged_data();
    void OpeningFillsDrawsAndKeepsDataChanged();
    void OpeningTwiceKeepsEighteenDiametersAndTheDiameterText();
    void OpeningRestoresThePortChoice_data();
    void OpeningRestoresThePortChoice();
    void OpeningKeepsTheSizeOfAVisibleDesigner();
    void OpeningBringsBackAMinimisedDesigner();
    void ClosingOnlyHides();

    void F3LabelsOfTheExampleDesign_data();
    void F3LabelsOfTheExampleDesign();
    void TypingMarksTheGraphOutOfDateUntilRedrawAll();
    void RedrawAllByKeyLeavesTheChartBoxesAlone();
    void CanvasShowsTheFocusMarkAndItsHelp();
    void ClearingKeeleRedrawsAndKeepsItsF3();
    void CheckBoxBeforeTheFirstDrawDoesNotRedraw();
    void EnterInAVolumeFieldCommitsAndRecalculatesThePort();
    void RedrawAllWithNothingChartedLeavesAnEmptyGrid();
    void RedrawAllSaysWhyNothingIsDrawn_data();
    void RedrawAllSaysWhyNothingIsDrawn();
    void RedrawAllIsRepeatableAndKeepsDataChanged_data();
    void RedrawAllIsRepeatableAndKeepsDataChanged();
    void NumericFieldsRefuseOtherKeys();

    void PortCalculatorThroughTheControls_data();
    void PortCalculatorThroughTheControls();
    void ChoosingAPortBoxMarksTheDesignChanged();
    void TypedDiameterStandsAsTyped_data();
    void TypedDiameterStandsAsTyped();
    void DiameterListOpensOnTheMatchingItem_data();
    void DiameterListOpensOnTheMatchingItem();

    void PressOnAUserPanelStartsADrag_data();
    void PressOnAUserPanelStartsADrag();
    void DraggedPanelShowsItsPictureHalfTransparent();
    void PointerWhileDragging_data();
    void PointerWhileDragging();
    void RefusedDropsBeepAndChangeNothing_data();
    void RefusedDropsBeepAndChangeNothing();
    void DropOnAnotherPanelSwapsTheSlots();
    void DropOnItselfCommitsAndRedraws();
    void DropOnTheGraphChartsOrBeeps();

    void ToolsMenuFollowsThePrintMenu();
    void BeepsAndBoxesGoThroughTheServicesHandedOver();
    void PutInBoxFillsChartsAndRedraws_data();
    void PutInBoxFillsChartsAndRedraws();
    void AlignmentsPutInBoxReachesTheBox();

    void ViewMenuOffersTheViews();
    void ExportItemShowsTheExportWindow();
    void MeasurementDrawsOnTheResponseViewOnly();
    void MeasurementOffsetFollowsRedrawAll();
    void MeasurementOnEveryView();
    void MeasurementAndExportLeaveTheDesignUnchanged_data();
    void MeasurementAndExportLeaveTheDesignUnchanged();
    void SwitchingViewsRedrawsWithTheViewsAxis_data();
    void SwitchingViewsRedrawsWithTheViewsAxis();
    void EveryViewDrawsRadiatorAndBandpassBoxes_data();
    void EveryViewDrawsRadiatorAndBandpassBoxes();
    void CanvasSaysWhatARadiatorBoxLacks();
    void ViewWithoutDetailsSaysWhatIsMissing();
    void DriverDetailsItemAsksForTheWindow();
    void F3LabelsFollowTheBoxesInEveryView_data();
    void F3LabelsFollowTheBoxesInEveryView();
    void CanvasRefusalFollowsTheDriver_data();
    void CanvasRefusalFollowsTheDriver();
    void ReferenceBoxesFollowTheDriver();
    void ViewTitleStandsOnTheCanvas();
};

// The state and the details are assigned to, not replaced, since the designer built at the end
// refers to these same objects. The window is constructed but not shown, so a test that needs
// painting, focus or a real size has to call Open() or show it first.
void DesignerWindowTest::init() {
    state = core::DesignState{};
    state.CurrentFileName = core::UntitledName;
    details = core::DriverDetails{};
    main = std::make_unique<MainWindowStandIn>();
    services = std::make_unique<testing::FakeServices>();
    designer = std::make_unique<DesignerWindow>(state, details, *services, events);
}

// The window goes first because it still refers to the services and the state. The services are
// kept a little longer, until the list of message boxes has been copied out of them.
void DesignerWindowTest::cleanup() {
    designer.reset();
    main.reset();
    // A test that expects a message box takes it off the list.
    const QList<platform::MessageRequest> unexpected = services->boxes;
    // The list was copied above, so the services can go now and the messages can still be printed
    // one by one.
    services.reset();
    for (const platform::MessageRequest& box : unexpected) {
        qWarning("unexpected message box: %s", qPrintable(box.text));
    }
    // QVERIFY leaves the function when it fails. Standing last, it cannot keep the objects from
    // being torn down or the texts of the unexpected boxes from being written out.
    QVERIFY(unexpected.isEmpty());
}

// The layout in twips, fifteen to a pixel, each place measured from the control's own parent. The
// canvas row, 600, 720, 10980 x 3885, becomes a place of 40, 48 and a size of 732 x 259 pixels,
// the size that ScaledGraphIsDrawnAtItsSize expects at factor 1.
void DesignerWindowTest::ControlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twipsRect");
    // Uses the control's name for the row as well, so a failure names the control. The rectangle
    // holds twips and is turned into pixels in the test, by the same function for each row.
    auto row = [](const char* name, const char* parent, int l, int t, int w, int h) {
        QTest::newRow(name) << name << parent << QRect(l, t, w, h);
    };
    const char* client = "Freq_Graph client";
    row("Graph_Title", client, 720, 360, 8295, 255);
    row("Y_Axis(0)", client, 120, 600, 375, 255);
    row("Graph", client, 600, 720, 10980, 3885);
    row("Y_Axis(1)", client, 240, 1180, 255, 255);
    row("Y_Axis(4)", client, 240, 2840, 255, 255);
    row("Y_Axis(7)", client, 240, 4440, 255, 255);
    row("X_Axis", client, 600, 4680, 11295, 255);
    row("Redraw", client, 360, 5040, 8895, 375);
    row("Cabinet(1)", client, 480, 5520, 1815, 1455);
    row("Cabinet(2)", client, 2760, 5520, 1815, 1455);
    row("Cabinet(3)", client, 5040, 5520, 1815, 1455);
    row("Cabinet(4)", client, 7320, 5520, 1815, 1455);
    row("Cabinet(5)", client, 480, 7200, 4095, 615);
    row("Cabinet(6)", client, 5040, 7200, 4095, 615);
    row("Port_Calculator", client, 9600, 4980, 1980, 2835);
    row("Draw_it(1)", "Cabinet(1)", 240, 0, 855, 255);
    row("Label2(2)", "Cabinet(2)", 120, 360, 375, 255);
    row("Vb_text(2)", "Cabinet(2)", 600, 360, 615, 255);
    row("Label1(3)", "Cabinet(3)", 1320, 360, 375, 255);
    row("Label3(4)", "Cabinet(4)", 120, 720, 255, 255);
    row("fb_text(4)", "Cabinet(4)", 600, 720, 615, 255);
    row("Label4(1)", "Cabinet(1)", 1320, 720, 255, 255);
    row("f3_text(2)", "Cabinet(2)", 120, 1080, 1215, 255);
    row("Draw_it(5)", "Cabinet(5)", 240, 0, 1815, 255);
    row("Draw_it(6)", "Cabinet(6)", 240, 0, 1935, 255);
    row("Keele_Vb", "Cabinet(5)", 120, 300, 975, 255);
    row("Label1(5)", "Cabinet(5)", 1080, 300, 375, 255);
    row("Dovan_fb", "Cabinet(6)", 1560, 300, 855, 255);
    row("Label4(6)", "Cabinet(6)", 2520, 300, 255, 255);
    row("f3_text(5)", "Cabinet(5)", 2880, 300, 1095, 255);
    row("Frame1", "Port_Calculator", 60, 300, 1875, 555);
    row("Box(1)", "Frame1", 60, 240, 375, 255);
    row("Box(4)", "Frame1", 1440, 240, 375, 255);
    row("Repeat_data", "Port_Calculator", 40, 960, 1815, 255);
    row("Label5", "Port_Calculator", 120, 1300, 1575, 200);
    row("Port_Dia_text", "Port_Calculator", 120, 1560, 1575, 330);
    row("Port_length_text", "Port_Calculator", 120, 2040, 1575, 255);
    row("Help_Line_Freq", client, 360, 8040, 1335, 225);
}

void DesignerWindowTest::ControlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twipsRect);
    // The window has not been shown here, so the geometry is what the constructor gave the
    // controls, before any scaling to a client area.
    QWidget* control = Control(name);
    QVERIFY(control != nullptr);
    // Checked before the place, because a geometry is relative to the parent: the same numbers
    // under another parent would be another spot in the window.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), platform::TwipsRect(twipsRect.x(), twipsRect.y(),
                                                      twipsRect.width(), twipsRect.height()));
}

void DesignerWindowTest::ControlsShowTheirCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The index is the number in the control's name, so the unit comes first and the levels follow
    // from the top of the graph down, three decibels apart.
    const char* levels[] = {"dB", "6", "3", "0", "-3", "-6", "-9", "-12"};
    for (int n = 0; n <= 7; ++n) {
        const QString name = QString("Y_Axis(%1)").arg(n);
        QTest::newRow(qPrintable(name)) << name << levels[n];
    }
    QTest::newRow("Redraw") << "Redraw"
                            << "&Redraw All";
    for (int k = 1; k <= 4; ++k) {
        QTest::newRow(qPrintable(QString("Draw_it(%1)").arg(k)))
            << QString("Draw_it(%1)").arg(k) << QString("Box %1").arg(k);
        QTest::newRow(qPrintable(QString("Box(%1)").arg(k)))
            << QString("Box(%1)").arg(k) << QString::number(k);
    }
    // The blank at the end belongs to the caption and is compared with it, here and in the row for
    // slot 6.
    QTest::newRow("Draw_it(5)") << "Draw_it(5)"
                                << "Keele's Alignment ";
    QTest::newRow("Draw_it(6)") << "Draw_it(6)"
                                << "Dovan's Alignment ";
    QTest::newRow("Label2(1)") << "Label2(1)"
                               << "Vb :";
    QTest::newRow("Label1(4)") << "Label1(4)"
                               << "Ltrs";
    QTest::newRow("Label1(6)") << "Label1(6)"
                               << "Ltrs";
    QTest::newRow("Label3(2)") << "Label3(2)"
                               << "fb :";
    QTest::newRow("Label4(3)") << "Label4(3)"
                               << "Hz";
    QTest::newRow("Label4(5)") << "Label4(5)"
                               << "Hz";
    QTest::newRow("f3_text(1)") << "f3_text(1)"
                                << "f3 :";
    QTest::newRow("f3_text(6)") << "f3_text(6)"
                                << "f3 :";
    QTest::newRow("Keele_Vb") << "Keele_Vb"
                              << "Vb :";
    QTest::newRow("Dovan_fb") << "Dovan_fb"
                              << "fb :";
    QTest::newRow("Port_Calculator") << "Port_Calculator"
                                     << "Port Calculator";
    QTest::newRow("Frame1") << "Frame1"
                            << "Box";
    QTest::newRow("Label5") << "Label5"
                            << "Port Dia in mm";
    QTest::newRow("Repeat_data") << "Repeat_data"
                                 << "";
    QTest::newRow("Port_length_text") << "Port_length_text"
                                      << "";
    // Until a control gets the focus the help line reads its own name.
    // ControlsKeepTheLayoutAtAnyScale uses this text to tell that a first help has arrived.
    QTest::newRow("Help_Line_Freq") << "Help_Line_Freq"
                                    << "Help_Line_Freq";
    // The blanks are part of the layout: they put each number below its grid line when the label
    // draws the line as one text. Adding or dropping a blank moves every number to the right of
    // it.
    QTest::newRow("X_Axis")
        << "X_Axis"
        << "10                                20                  30           40        50     60 "
           "   70   80  90 100                               200               300         400     "
           " 500   600  700  Hz";
}

void DesignerWindowTest::ControlsShowTheirCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget* control = Control(name);
    QVERIFY(control != nullptr);
    QCOMPARE(TextOf(control), caption);
    // Counts the characters of the expected line itself. Since the label was just found equal to
    // it, this also fixes the label's length, so blanks lost from both at once would still be
    // noticed.
    if (name == "X_Axis") {
        QCOMPARE(caption.size(), 193);
    }
    // The cast needs no check because these names belong to labels. Their right edge faces the
    // canvas, which is why SwitchingViewsRedrawsWithTheViewsAxis demands that this edge stays put
    // when the texts get longer.
    if (name.startsWith("Y_Axis")) {
        QVERIFY(static_cast<QLabel*>(control)->alignment() & Qt::AlignRight);
    }
}

void DesignerWindowTest::PanelFramesRunAlongTheCheckBoxRow_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 1; slot <= 6; ++slot) {
        QTest::newRow(qPrintable(QString("Cabinet(%1)").arg(slot))) << slot;
    }
}

// The frame of a box panel: its top line through the middle of the chart check box row
// (the check box sits on the panel's top edge), its bottom line at the panel's bottom,
// and nothing of it in between, where the labels are.
void DesignerWindowTest::PanelFramesRunAlongTheCheckBoxRow() {
    QFETCH(int, slot);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QWidget* panel = Cabinet(*designer, slot);
    // grab() paints the panel with its children into a picture, so the frame is tested as the user
    // would see it and not by what the panel says of itself.
    const QImage picture = panel->grab().toImage();
    const QColor background = platform::SkyBlue();
    // A column left of the check box and of every label.
    const int x = 3;
    QList<int> lineRows;
    // Collects the rows in which the chosen column is not plain background. With no label or check
    // box in that column, whatever is found there is a line of the frame.
    for (int y = 0; y < picture.height(); ++y) {
        if (picture.pixelColor(x, y) != background) {
            lineRows << y;
        }
    }
    QVERIFY2(!lineRows.isEmpty(), "no frame drawn");
    const QRect check = Draw_it(*designer, slot)->geometry();
    // At the layout's own size the check box is 17 pixels high and starts at row 0, so its middle
    // is row 8 and the frame's top line may be at row 7, 8 or 9.
    const int middle = check.top() + check.height() / 2;
    QVERIFY2(std::abs(lineRows.first() - middle) <= 1,
             qPrintable(QString("top line at %1, check box row middle at %2")
                            .arg(lineRows.first())
                            .arg(middle)));
    // Each row found must belong to the top line, which may be two pixels thick, or lie in the
    // last two rows of the panel. A row anywhere between would be a line running through the
    // labels.
    for (int y : lineRows) {
        QVERIFY2(y <= lineRows.first() + 1 || y >= picture.height() - 2,
                 qPrintable(QString("frame line at %1 of %2").arg(y).arg(picture.height())));
    }
}

void DesignerWindowTest::ColoursAndFonts() {
    QWidget* client = designer->centralWidget();
    QVERIFY(client->autoFillBackground());
    QCOMPARE(client->palette().color(QPalette::Window), platform::SkyBlue());
    QCOMPARE(Graph(*designer)->palette().color(QPalette::Window), platform::Cyan());
    // The designer has not been opened, so this is the picture the canvas starts with: already
    // filled with the graph's background. The point lies a few pixels in, clear of the frame.
    QCOMPARE(Graph(*designer)->Image().pixelColor(5, 5), platform::Cyan());
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(Vb_text(*designer, k)->palette().color(QPalette::Base), platform::Cyan());
        QCOMPARE(fb_text(*designer, k)->palette().color(QPalette::Base), platform::Cyan());
        QVERIFY(!Vb_text(*designer, k)->hasFrame());
    }
    QCOMPARE(Port_Dia_text(*designer)->palette().color(QPalette::Base), platform::Cyan());
    // A disabled Redraw (graph up to date) must not look like an enabled one.
    QCOMPARE(Redraw(*designer)->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(Qt::black));
    // Both colours are read by their group from the palette, so the state the button happens to be
    // in does not matter. A style that drew the two alike would hide from the user whether there
    // is anything to redraw.
    QVERIFY(Redraw(*designer)->palette().color(QPalette::Disabled, QPalette::ButtonText) !=
            QColor(Qt::black));

    // The check box captions are the legend of the curve colours.
    const QColor legend[] = {Qt::black,           QColor(255, 0, 0), QColor(0, 0, 255),
                             QColor(255, 0, 255), Qt::black,         Qt::black};
    // The array counts from 0 and the slots from 1. The layout direction puts the indicator to the
    // right of its caption.
    for (int i = 1; i <= 6; ++i) {
        QCOMPARE(Draw_it(*designer, i)->palette().color(QPalette::WindowText), legend[i - 1]);
        QCOMPARE(Draw_it(*designer, i)->layoutDirection(), Qt::RightToLeft);
    }
    // A palette passes from a widget to its children. The panel takes the colour of its curve for
    // its caption, and the labels inside must still be black, so their colour has to be set on
    // them and not left to be inherited. Slot 1 would show nothing, its curve being black as well.
    for (int k = 2; k <= 4; ++k) {
        QCOMPARE(Cabinet(*designer, k)->palette().color(QPalette::WindowText), legend[k - 1]);
        QCOMPARE(Label2(*designer, k)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    // The port options use darker shades than the curves for boxes 3 and 4, 192 where the legend
    // has 255, so the two tables cannot be merged.
    const QColor options[] = {Qt::black, QColor(255, 0, 0), QColor(0, 0, 192), QColor(192, 0, 192)};
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(Box(*designer, k)->palette().color(QPalette::WindowText), options[k - 1]);
    }

    for (QWidget* control :
         {static_cast<QWidget*>(Graph_Title(*designer)), static_cast<QWidget*>(Redraw(*designer)),
          static_cast<QWidget*>(Draw_it(*designer, 3)),
          static_cast<QWidget*>(Vb_text(*designer, 1)), static_cast<QWidget*>(Box(*designer, 2)),
          static_cast<QWidget*>(Port_Dia_text(*designer))}) {
        QCOMPARE(control->font().family(), QString("Arial"));
        // Nine points is the size at factor 1, which holds as the window has not been resized.
        // LayoutFillsTheClientArea expects nine times the factor.
        QCOMPARE(control->font().pointSizeF(), 9.0);
        QVERIFY2(control->font().bold(), qPrintable(control->objectName()));
    }
    QCOMPARE(Help_Line_Freq(*designer)->font().family(), QString("Arial"));
    QVERIFY(!Help_Line_Freq(*designer)->font().bold());
    QCOMPARE(Print_Cmd(*designer)->title(), QString("&Print"));
    QCOMPARE(Print_Report(*designer)->text(), QString("Report"));
    QCOMPARE(Print_Form(*designer)->text(), QString("Form"));
}

// The layout (793 x 551 pixels) drawn at the largest factor in whole hundredths that fits
// the client area, centred; at its own size in the top-left corner as ever; never below
// half size, which then sits in the top-left corner and is cut off.
void DesignerWindowTest::LayoutFillsTheClientArea_data() {
    // The factor is the smaller of width / 793 and height / 551, cut down to whole hundredths. The
    // origin is half of the space left over in each direction, measured against the layout's size
    // rounded to whole pixels and itself cut down to a whole pixel.
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("the layout's own size") << QSize(793, 551) << 1.0 << QPoint(0, 0);
    QTest::newRow("a little larger: own size") << QSize(800, 578) << 1.0 << QPoint(0, 0);
    // 1024 / 793 is 1.291 and 768 / 551 is 1.393, so the width decides and the factor is 1.29. The
    // layout is then 1023 x 711 pixels; one pixel is left across, which halves to 0, and 57 are
    // left below, which halve to 28.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 1.29 << QPoint(0, 28);
    // Here the height decides: 1050 / 551 is 1.905, cut to 1.90, and the layout becomes 1507 x
    // 1047. The 413 pixels left across put it 206 from the left edge, and the 3 left below put it
    // 1 from the top.
    QTest::newRow("1920 x 1080 maximised") << QSize(1920, 1050) << 1.90 << QPoint(206, 1);
    QTest::newRow("3840 x 2160 maximised") << QSize(3840, 2130) << 3.86 << QPoint(389, 1);
    // Below its own size the layout still follows the rule: 640 / 793 is 0.807, so 0.80, giving
    // 634 x 441 pixels and an origin of 3, 19.
    QTest::newRow("640 x 480") << QSize(640, 480) << 0.80 << QPoint(3, 19);
    QTest::newRow("restored window") << QSize(623, 450) << 0.78 << QPoint(2, 10);
    // The client would ask for 0.36, but the factor stops at one half. The layout then needs about
    // 397 x 276 pixels, more than there are, and is cut off at the right and at the bottom.
    QTest::newRow("below half size") << QSize(300, 200) << 0.5 << QPoint(0, 0);
}

void DesignerWindowTest::LayoutFillsTheClientArea() {
    QFETCH(QSize, client);
    QFETCH(double, factor);
    QFETCH(QPoint, origin);
    // The rule is first asked for its answer without a window and then the window is given that
    // size. When the first comparisons pass and later ones fail, the fault lies in how the window
    // applies the rule.
    const windows::DesignerScaler::Placement placement =
        windows::DesignerScaler::PlacementFor(client);
    QCOMPARE(placement.factor, factor);
    QCOMPARE(placement.origin, origin);

    QVERIFY(ShowWithClient(client));
    QWidget* area = designer->centralWidget();
    QCOMPARE(platform::LayoutScale(area), factor);
    // Rounds each place and each size for itself, as the window must. At 1.29 the canvas starts at
    // 600 * 1.29 / 15 = 51.6, so 52 pixels from the layout's edge, and is 944 pixels wide.
    const auto px = [factor](int twips) { return int(std::lround(twips * factor / 15.0)); };
    const QRect graph(origin.x() + px(600), origin.y() + px(720), px(10980), px(3885));
    QCOMPARE(Graph(*designer)->geometry(), graph);
    if (client.width() == 1920) {
        QVERIFY(graph.width() >= 1150);
    }
    // At one half the layout may be larger than the client, so there would be no margins to
    // compare.
    if (factor > 0.5) {
        // Centred: the layout's right and bottom edges as far from the client's.
        const int right = client.width() - (origin.x() + px(11895));
        const int bottom = client.height() - (origin.y() + px(8265));
        // Halving an odd remainder leaves one pixel more on one side, hence the 1. At the layout's
        // own size it is not centred but sits in the corner, so the allowance grows to the whole
        // client width and the line cannot fail there; the origin compared above covers that case.
        QVERIFY(std::abs(right - origin.x()) <= 1 + (factor == 1.0 ? client.width() : 0));
        QVERIFY(std::abs(bottom - origin.y()) <= 1 + (factor == 1.0 ? client.height() : 0));
    }
    // Fonts go with the layout; the menu bar keeps its own.
    QCOMPARE(area->font().pointSizeF(), 9.0 * factor);
    QVERIFY(area->font().bold());
    QCOMPARE(Help_Line_Freq(*designer)->font().pointSizeF(), 9.0 * factor);
    QVERIFY(!Help_Line_Freq(*designer)->font().bold());
    QCOMPARE(Vb_text(*designer, 2)->font().pointSizeF(), 9.0 * factor);
    // The menu bar is outside the scaled area. Its font has to stay the application's, or its
    // height, and with it the space for the layout, would change along with the factor.
    QCOMPARE(designer->menuBar()->font(), QApplication::font(designer->menuBar()));
    // The canvas image has the canvas's device pixels.
    const QImage& image = Graph(*designer)->Image();
    const qreal ratio = Graph(*designer)->devicePixelRatioF();
    // Twice the pixels on a screen with a ratio of 2: the picture must have one pixel for each of
    // the screen's and not be stretched when it is shown.
    QCOMPARE(image.size(), (QSizeF(graph.size()) * ratio).toSize());
    // The image's ratio combines the screen's ratio with the layout's factor. Because of that the
    // drawers can go on working in the layout's units, and ExpectedCanvas can copy the ratio and
    // get the same drawing.
    QCOMPARE(image.devicePixelRatio(), ratio * factor);
}

void DesignerWindowTest::ControlsKeepTheLayoutAtAnyScale_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("origin");
    // A factor of 1 reproduces the layout table as it is; 2 exactly fits 1586 x 1102;
    // 1.29 leaves room below, and the layout is centred in it.
    QTest::newRow("own size") << 1.0 << QSize(800, 578) << QPoint(0, 0);
    QTest::newRow("twice") << 2.0 << QSize(1586, 1102) << QPoint(0, 0);
    QTest::newRow("1024 x 768") << 1.29 << QSize(1024, 768) << QPoint(0, 28);
}

// Every control of the layout table where the layout puts it at the factor: children of
// the window shifted by the layout's origin, children of panels relative to their panel.
void DesignerWindowTest::ControlsKeepTheLayoutAtAnyScale() {
    QFETCH(double, factor);
    QFETCH(QSize, client);
    QFETCH(QPoint, origin);
    QVERIFY(ShowWithClient(client));
    // Rows of the layout table (ControlsSitWhereTheLayoutPutsThem_data), from every level.
    struct Row {
        const char* name;
        QRect twips;
    };
    const Row rows[] = {
        {"Graph_Title", {720, 360, 8295, 255}},
        {"Y_Axis(0)", {120, 600, 375, 255}},
        {"Graph", {600, 720, 10980, 3885}},
        {"Y_Axis(4)", {240, 2840, 255, 255}},
        {"X_Axis", {600, 4680, 11295, 255}},
        {"Redraw", {360, 5040, 8895, 375}},
        {"Cabinet(2)", {2760, 5520, 1815, 1455}},
        {"Cabinet(6)", {5040, 7200, 4095, 615}},
        {"Port_Calculator", {9600, 4980, 1980, 2835}},
        {"Draw_it(1)", {240, 0, 855, 255}},
        {"Vb_text(2)", {600, 360, 615, 255}},
        {"fb_text(4)", {600, 720, 615, 255}},
        {"f3_text(2)", {120, 1080, 1215, 255}},
        {"Draw_it(6)", {240, 0, 1935, 255}},
        {"f3_text(5)", {2880, 300, 1095, 255}},
        {"Frame1", {60, 300, 1875, 555}},
        {"Box(4)", {1440, 240, 375, 255}},
        {"Port_Dia_text", {120, 1560, 1575, 330}},
        {"Port_length_text", {120, 2040, 1575, 255}},
    };
    QWidget* area = designer->centralWidget();
    for (const Row& row : rows) {
        QWidget* control = Control(row.name);
        // A panel has already been moved by the origin, and its children are placed relative to
        // it. Shifting them as well would count the origin twice.
        const QPoint shift = control->parentWidget() == area ? origin : QPoint();
        QCOMPARE(control->geometry(), platform::ScaledTwipsRect(row.twips, factor, shift));
        // At factor 1 the scaled and the plain conversion must agree to the pixel, or the layout
        // would shift slightly once the scaler had run.
        if (factor == 1.0) {
            QCOMPARE(control->geometry(),
                     platform::TwipsRect(row.twips.x(), row.twips.y(), row.twips.width(),
                                         row.twips.height()));
        }
    }
    // The help line keeps its place and height and sizes itself to its text at any scale.
    QLabel* help = Help_Line_Freq(*designer);
    // Its width is left out of the comparison because the label fits itself to its text; only the
    // corner and the height come from the layout.
    const QRect helpPlace = platform::ScaledTwipsRect({360, 8040, 1335, 225}, factor, origin);
    QCOMPARE(help->pos(), helpPlace.topLeft());
    QCOMPARE(help->height(), helpPlace.height());
    // Giving the canvas the focus replaces the label's initial text with a much longer help, so
    // the width has something to follow.
    Graph(*designer)->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(help->text() != "Help_Line_Freq");
    QCOMPARE(help->width(), help->sizeHint().width());
    // Forty pixels more change the factor as well: a client of 800 x 578 becomes 840 x 618, and
    // 840 / 793 gives 1.05. The font grows with it, so the label has to be measured again although
    // its text is the same.
    designer->resize(designer->size() + QSize(40, 40));
    QTRY_COMPARE(area->size(), client + QSize(40, 40));
    QCOMPARE(help->width(), help->sizeHint().width());
}

// The canvas at twice the layout's size is drawn there by the drawers, not stretched:
// the same picture as the drawers make on an image of that size, with lines twice as
// wide (the frame 6 pixels, a grid line 2), and again at the new size after a resize.
void DesignerWindowTest::ScaledGraphIsDrawnAtItsSize() {
    ExampleDesign(state);
    QVERIFY(ShowWithClient(QSize(1586, 1102)));
    QVERIFY(Open());
    // State and size are set again after opening, so the rest of the test does not depend on what
    // the opening command does with the window.
    designer->setWindowState(Qt::WindowNoState);
    designer->resize(1586, 1102 + designer->menuBar()->height());
    QTRY_COMPARE(designer->centralWidget()->size(), QSize(1586, 1102));
    QTRY_COMPARE(platform::LayoutScale(designer->centralWidget()), 2.0);
    const QImage& image = Graph(*designer)->Image();
    // Twice the canvas's 732 x 259 pixels, times the screen's ratio.
    QCOMPARE(image.size(), QSize(1464, 518) * Graph(*designer)->devicePixelRatioF());
    QCOMPARE(image, ExpectedCanvas(image, state, graph::ChartFlags::FromState(state)));

    // The ratio read from the image already includes the factor of 2, so a place in twips divided
    // by 15 and multiplied by it gives the image pixel directly.
    const qreal ratio = image.devicePixelRatio();
    const QRgb black = qRgb(0, 0, 0);
    // Across the left frame line and the 20 Hz grid line, on the row of -4.5 dB.
    const int row = int(std::lround(core::YOfLevel(-4.5) / 15 * ratio));
    int frame = 0;
    for (int x = 0; x < 12; ++x) {
        frame += image.pixel(x, row) == black ? 1 : 0;
    }
    QCOMPARE(frame, 3);  // half the 6-pixel line lies outside the image
    // The window of thirteen columns around the expected place is wide enough to see a line that
    // is too thick or slightly off, and narrow enough to hold no other grid line.
    const int gridX = int(std::lround(core::VerticalGridLines()[0].position / 15 * ratio));
    int grid = 0;
    for (int x = gridX - 6; x <= gridX + 6; ++x) {
        grid += image.pixel(x, row) == black ? 1 : 0;
    }
    QCOMPARE(grid, 2);

    // Smaller than its own size (640 x 480: 0.8): the grid where the factor puts it.
    designer->resize(640, 480 + designer->menuBar()->height());
    // 732 * 0.8 is 585.6 and 259 * 0.8 is 207.2, which round to the 586 x 207 expected below.
    QTRY_COMPARE(platform::LayoutScale(designer->centralWidget()), 0.8);
    const QImage& small = Graph(*designer)->Image();
    QCOMPARE(small.size(), QSize(586, 207) * Graph(*designer)->devicePixelRatioF());
    const qreal smallRatio = Graph(*designer)->devicePixelRatioF() * 0.8;
    const int smallRow = int(std::lround(core::YOfLevel(-4.5) / 15 * smallRatio));
    // Kept as a fraction, because at 0.8 a grid line seldom falls on a whole pixel. The comparison
    // afterwards allows one pixel to either side.
    const double smallGridX = core::VerticalGridLines()[0].position / 15 * smallRatio;
    QList<int> smallBlack;
    for (int x = int(smallGridX) - 6; x <= int(smallGridX) + 6; ++x) {
        if (small.pixel(x, smallRow) == black) {
            smallBlack << x;
        }
    }
    // Exactly one column: a line shrunk to less than a pixel must neither vanish nor be blended
    // into grey, as just pure black is counted.
    QCOMPARE(smallBlack.size(), 1);
    QVERIFY(std::abs(smallBlack.first() - smallGridX) <= 1.0);

    // Back to the layout's own size: drawn again, one-pixel grid lines.
    designer->resize(800, 578 + designer->menuBar()->height());
    QTRY_COMPARE(platform::LayoutScale(designer->centralWidget()), 1.0);
    const QImage& again = Graph(*designer)->Image();
    QCOMPARE(again.size(), QSize(732, 259) * Graph(*designer)->devicePixelRatioF());
    QCOMPARE(again, ExpectedCanvas(again, state, graph::ChartFlags::FromState(state)));
    // None of the resizes touched the design, so the graph still counts as up to date and there is
    // nothing to redraw.
    QVERIFY(!Redraw(*designer)->isEnabled());
}

// A resize redraws the picture at the new size from the design state, but an edit that
// has not been redrawn keeps Redraw available; nothing marks the design changed.
void DesignerWindowTest::ResizingKeepsAnOutOfDateGraphOutOfDate() {
    ExampleDesign(state);
    QVERIFY(ShowWithClient(QSize(800, 578)));
    QVERIFY(Open());
    designer->setWindowState(Qt::WindowNoState);
    // One typed character is enough to leave the graph behind the fields. The caret stands at the
    // end after opening, so the field now reads "54.21".
    QTest::keyClicks(Vb_text(*designer, 1), "1");
    QVERIFY(Redraw(*designer)->isEnabled());
    // Typing has marked the design as changed. The flag is cleared so that the check further down
    // can only be about the resize.
    state.DataChanged = false;
    designer->resize(1586, 1102 + designer->menuBar()->height());
    QTRY_COMPARE(platform::LayoutScale(designer->centralWidget()), 2.0);
    QVERIFY(Redraw(*designer)->isEnabled());
    QVERIFY(!state.DataChanged);
    // The focus must not wander during a resize: leaving a box field commits its text, and that
    // would turn a mere change of size into an edit.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Vb_text(*designer, 1)));
    const QImage& image = Graph(*designer)->Image();
    QCOMPARE(image, ExpectedCanvas(image, state, graph::ChartFlags::FromState(state)));
}

void DesignerWindowTest::TabOrderFollowsTheLayout() {
    std::vector<QWidget*> expected{Graph(*designer), Redraw(*designer)};
    for (int k = 1; k <= 4; ++k) {
        expected.insert(expected.end(),
                        {Draw_it(*designer, k), Vb_text(*designer, k), fb_text(*designer, k)});
    }
    expected.insert(expected.end(), {Draw_it(*designer, 5), Draw_it(*designer, 6),
                                     Box(*designer, 1), Box(*designer, 2), Box(*designer, 3),
                                     Box(*designer, 4), Port_Dia_text(*designer)});
    // Walks the focus chain from the canvas and notes the expected controls in the order they
    // come. Others in the chain, such as labels or inner parts of the drop-down, are passed over,
    // so a new control that takes the focus has to be added to the expected list to be tested.
    std::vector<QWidget*> chain;
    QWidget* w = Graph(*designer);
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) {
            chain.push_back(w);
        }
        // The chain is a ring. The loop ends when it is back at the canvas or has found as many
        // controls as expected, whichever comes first, so a control missing from the chain gives a
        // shorter list and not an endless loop.
        w = w->nextInFocusChain();
    } while (w != Graph(*designer) && chain.size() < expected.size());
    QCOMPARE(chain, expected);
}

void DesignerWindowTest::OpeningFillsDrawsAndKeepsDataChanged_data() {
    QTest::addColumn<bool>("changedBefore");
    QTest::newRow("unchanged design") << false;
    QTest::newRow("changed design") << true;
}

void DesignerWindowTest::OpeningFillsDrawsAndKeepsDataChanged() {
    QFETCH(bool, changedBefore);
    ExampleDesign(state);
    // Charts Keele's box but not Dovan's, so the checks below see one alignment panel of each
    // kind.
    state.BoxShown(5) = 1;
    // The opening command writes into the fields, and an edit of a field normally marks the
    // design. The flag is set to either value beforehand, so that both a false mark and a wrongly
    // cleared one would show.
    state.DataChanged = changedBefore;
    main->Model->setText("W300");
    main->Manuf->setText("");
    main->Desc->setText("Woofer");

    QVERIFY(Open());
    QApplication::processEvents();

    QCOMPARE(state.DataChanged, changedBefore);
    QCOMPARE(services->beeps, 0);
    QCOMPARE(designer->windowTitle(), QString("Vantor - Frequency Response"));
    QVERIFY(designer->windowState() & Qt::WindowMaximized);
    // An empty maker still brings its separators along, hence four blanks.
    QCOMPARE(Graph_Title(*designer)->text(), QString("W300    Woofer"));
    QCOMPARE(Vb_text(*designer, 1)->text(), QString("54.2"));
    QCOMPARE(fb_text(*designer, 1)->text(), QString("29.2"));
    QCOMPARE(fb_text(*designer, 2)->text(), QString("0"));
    QCOMPARE(Vb_text(*designer, 3)->text(), QString(".5"));
    QVERIFY(Draw_it(*designer, 1)->isChecked());
    QVERIFY(Draw_it(*designer, 2)->isChecked());
    QVERIFY(!Draw_it(*designer, 3)->isChecked());
    QVERIFY(Draw_it(*designer, 5)->isChecked());
    QVERIFY(!Draw_it(*designer, 6)->isChecked());
    QVERIFY(Keele_Vb(*designer)->text().startsWith("Vb :   "));
    QVERIFY(Dovan_fb(*designer)->text().startsWith("fb :   "));
    // ExampleDesign gives slots 5 and 6 no values, so what is there now was computed from the
    // driver by the opening command.
    QVERIFY(state.Vb(5) > 0 && state.fb(6) > 0);

    // The focus in box 1's volume, caret at the end, drew the graph once.
    QCOMPARE(Vb_text(*designer, 1)->cursorPosition(), 4);
    QCOMPARE(state.VbFocusCount, std::int16_t(1));
    QVERIFY(!Redraw(*designer)->isEnabled());
    QCOMPARE(Help_Line_Freq(*designer)->text(),
             QString("Enter Box Volume in Litres. 1 cu ft = 28.31 Ltrs"));
    QCOMPARE(f3_text(*designer, 1)->text(), QString("f3 :    28.5 Hz"));
    // The two captions without a frequency differ by a blank. A drawing rewrites the label of an
    // uncharted user box as "f3 : ", while an uncharted alignment box is passed over and keeps the
    // caption it was made with, "f3 :".
    QCOMPARE(f3_text(*designer, 3)->text(), QString("f3 : "));
    QVERIFY(f3_text(*designer, 5)->text().startsWith("f3 :    "));
    QCOMPARE(f3_text(*designer, 6)->text(), QString("f3 :"));
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), state, graph::ChartFlags::FromState(state)));
    QCOMPARE(platform::GetPointer(designer.get()), platform::Pointer::Default);
    QCOMPARE(platform::GetPointer(&main->window), platform::Pointer::Default);
}

void DesignerWindowTest::OpeningTwiceKeepsEighteenDiametersAndTheDiameterText() {
    ExampleDesign(state);
    state.PortDiameterText = "50.8 mm, 2'";
    QVERIFY(Open());
    QCOMPARE(Port_Dia_text(*designer)->count(), 18);
    QCOMPARE(Port_Dia_text(*designer)->itemText(0), QString("20 mm"));
    QCOMPARE(Port_Dia_text(*designer)->itemText(17), QString("300 mm"));
    QCOMPARE(Port_Dia_text(*designer)->currentText(), QString("50.8 mm, 2'"));
    QCOMPARE(state.PortDiameterText, std::string("50.8 mm, 2'"));

    // A new resonance frequency alters the alignment tunings. If the second opening merely showed
    // the window again, slot 5 would keep its old value and the last check would fail.
    state.fs = 35;
    const float keele = state.fb(5);
    designer->hide();
    QVERIFY(Open());
    // Still eighteen: the list must not be filled a second time on top of the first, and filling
    // it must not push out the diameter text, which need not be a list item.
    QCOMPARE(Port_Dia_text(*designer)->count(), 18);
    QCOMPARE(Port_Dia_text(*designer)->currentText(), QString("50.8 mm, 2'"));
    QVERIFY(state.fb(5) != keele);
}

void DesignerWindowTest::OpeningRestoresThePortChoice_data() {
    QTest::addColumn<int>("portBox");
    QTest::newRow("none") << 0;
    QTest::newRow("box 3") << 3;
    QTest::newRow("out of range") << 9;
}

void DesignerWindowTest::OpeningRestoresThePortChoice() {
    QFETCH(int, portBox);
    ExampleDesign(state);
    state.PortDiameterText = "20 mm";
    // The first opening chooses box 2, so that "none" and "out of range" have a choice to take
    // away. An option still checked from before would show up in the second half.
    state.PortBox = 2;
    QVERIFY(Open());
    QVERIFY(Box(*designer, 2)->isChecked());

    state.PortBox = static_cast<std::int16_t>(portBox);
    QVERIFY(Open());
    // A saved choice outside 1 to 4 counts as no choice: 9 gives 0. Neither case may mark the
    // design as changed, since the user did nothing.
    QCOMPARE(designer->ChosenPortBox(), portBox >= 1 && portBox <= 4 ? portBox : 0);
    QCOMPARE(state.DataChanged, false);
    if (portBox == 3) {
        // Box 3 reads ".5" here because the text is built from the field as the opening filled it,
        // before any commit.
        QCOMPARE(Repeat_data(*designer)->text(), QString(" .5 Ltrs, 40 Hz"));
    } else {
        QCOMPARE(Repeat_data(*designer)->text(), QString());
        QCOMPARE(Port_length_text(*designer)->text(), QString());
    }
}

void DesignerWindowTest::OpeningKeepsTheSizeOfAVisibleDesigner() {
    ExampleDesign(state);
    QVERIFY(Open());
    designer->showNormal();
    designer->resize(900, 650);
    // Leaving the maximised state takes effect through the event loop, so it is waited for before
    // the second opening is tried.
    QTRY_VERIFY(!(designer->windowState() & Qt::WindowMaximized));
    QVERIFY(Open());
    QVERIFY(!(designer->windowState() & Qt::WindowMaximized));
    QCOMPARE(designer->size(), QSize(900, 650));

    // Hidden and opened again, the designer comes up maximised as at first; the size a user gave
    // it is kept only while it stays visible.
    designer->hide();
    QVERIFY(Open());
    QVERIFY(designer->windowState() & Qt::WindowMaximized);
}

void DesignerWindowTest::OpeningBringsBackAMinimisedDesigner() {
    ExampleDesign(state);
    QVERIFY(Open());
    designer->showMinimized();
    QTRY_VERIFY(designer->windowState() & Qt::WindowMinimized);
    // The main window takes over, so the designer has to win back the focus and not just be
    // restored in the background.
    main->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main->window));

    QVERIFY(Open());
    QVERIFY(!(designer->windowState() & Qt::WindowMinimized));
    // The window was maximised when it was minimised and has to come back that way, not at its
    // normal size.
    QVERIFY(designer->windowState() & Qt::WindowMaximized);
    QVERIFY(designer->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), Vb_text(*designer, 1));
}

void DesignerWindowTest::ClosingOnlyHides() {
    ExampleDesign(state);
    QVERIFY(Open());
    // A QPointer turns null when its object is deleted. It would show a window that deletes itself
    // on closing, where the unique_ptr would be left pointing at nothing and delete it a second
    // time.
    QPointer<DesignerWindow> alive(designer.get());
    designer->close();
    QApplication::processEvents();
    QVERIFY(alive);
    QVERIFY(!designer->isVisible());
    QCOMPARE(state.Vb(1), 54.2f);
    QVERIFY(Open());
    QCOMPARE(Vb_text(*designer, 1)->text(), QString("54.2"));
}

void DesignerWindowTest::F3LabelsOfTheExampleDesign_data() {
    QTest::addColumn<float>("qts");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    // With Vas equal to the box volume, a sealed box raises both resonance and Q by the square
    // root of 2: Q goes from 0.5 to 0.707 and fs from 30 to 42.4 Hz. At a Q of 0.707 the response
    // is 3 dB down at that very frequency, in agreement with the label's 42.5 Hz.
    QTest::newRow("sealed 50 l in box 2") << 0.5f << 2 << "f3 :    42.5 Hz";
    QTest::newRow("vented 54.2 l at 29.2 Hz in box 1") << 0.4f << 1 << "f3 :    28.5 Hz";
}

void DesignerWindowTest::F3LabelsOfTheExampleDesign() {
    QFETCH(float, qts);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    ExampleDesign(state);
    state.Qts = qts;
    QVERIFY(Open());
    QCOMPARE(f3_text(*designer, slot)->text(), caption);
    // A correct caption alone would not show that the curve was drawn, so its colour is looked for
    // as well. At least nine tenths are asked for, since curves may cover each other in places.
    QVERIFY(CurveCoverage(Graph(*designer)->Image(), state, slot) > 0.9);
}

void DesignerWindowTest::TypingMarksTheGraphOutOfDateUntilRedrawAll() {
    ExampleDesign(state);
    state.fb(2) = 30;
    QVERIFY(Open());
    const QImage before = Graph(*designer)->Image();
    const QString f3Before = f3_text(*designer, 2)->text();
    QVERIFY(!state.DataChanged);

    fb_text(*designer, 2)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fb_text(*designer, 2));
    QCOMPARE(Help_Line_Freq(*designer)->text(), QString("Enter Box tuning Frequency in Hertz"));
    // Moves the caret to the end without selecting, so the 5 is appended to "30". With the text
    // selected it would replace it.
    fb_text(*designer, 2)->end(false);
    QTest::keyClicks(fb_text(*designer, 2), "5");
    QCOMPARE(fb_text(*designer, 2)->text(), QString("305"));
    QVERIFY(Redraw(*designer)->isEnabled());
    QVERIFY(state.DataChanged);
    // Typing changes neither the picture nor the f3 label. Both stay a matching pair that belongs
    // to the last drawing, and the enabled button tells that they are out of date.
    QCOMPARE(Graph(*designer)->Image(), before);
    QCOMPARE(f3_text(*designer, 2)->text(), f3Before);

    QTest::mouseClick(Redraw(*designer), Qt::LeftButton);
    QCOMPARE(state.fb(2), 305.0f);
    QVERIFY(!Redraw(*designer)->isEnabled());
    QVERIFY(Graph(*designer)->Image() != before);
    QVERIFY(f3_text(*designer, 2)->text() != f3Before);
    // The old picture serves here as a pattern for size and format only; its contents are not
    // used.
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(before, state, graph::ChartFlags::FromState(state)));
}

void DesignerWindowTest::RedrawAllByKeyLeavesTheChartBoxesAlone() {
    ExampleDesign(state);
    QVERIFY(Open());
    fb_text(*designer, 2)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fb_text(*designer, 2));
    fb_text(*designer, 2)->end(false);
    // An edit is needed first: the button is disabled while the graph is up to date, and a
    // disabled button cannot take the focus.
    QTest::keyClicks(fb_text(*designer, 2), "1");
    Redraw(*designer)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Redraw(*designer));
    const QString help = Help_Line_Freq(*designer)->text();
    // When a focused button is disabled, Qt passes the focus to the next control in the chain,
    // which would be box 1's check box. A second press of the space bar would then toggle the
    // chart, so this state is remembered and compared at the end.
    const bool charted = Draw_it(*designer, 1)->isChecked();

    // The space bar presses the button; the disabled button hands the focus to the
    // canvas, so a second press changes nothing and no other help shows.
    QTest::keyClick(Redraw(*designer), Qt::Key_Space);
    QVERIFY(!Redraw(*designer)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Graph(*designer));
    QVERIFY(help != GraphHelp);
    QCOMPARE(Help_Line_Freq(*designer)->text(), GraphHelp);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(Draw_it(*designer, 1)->isChecked(), charted);
}

// The canvas is the first focus stop: a mark shows the focus on it (over the picture,
// which stays as drawn) and the help line says what it is.
void DesignerWindowTest::CanvasShowsTheFocusMarkAndItsHelp() {
    ExampleDesign(state);
    QVERIFY(Open());
    // Image() is the stored picture, while grab() paints the widget as the user sees it. The focus
    // mark must be in the second and not in the first, so both are kept for comparison.
    const QImage picture = Graph(*designer)->Image();
    const QImage unfocused = Graph(*designer)->grab().toImage();
    Graph(*designer)->setFocus(Qt::BacktabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), Graph(*designer));
    QCOMPARE(Help_Line_Freq(*designer)->text(), GraphHelp);
    QCOMPARE(Help_Line_Freq(*designer)->width(), Help_Line_Freq(*designer)->sizeHint().width());
    const QImage focused = Graph(*designer)->grab().toImage();
    QVERIFY(focused != unfocused);
    // Dark pixels along a row of cyan just inside the frame line.
    const int row = 4;
    int marked = 0;
    for (int x = 20; x < focused.width() - 20; ++x) {
        // Counts a pixel when it is dark now and was not before. Grid lines crossing this row are
        // dark in both pictures and do not count.
        marked += qGray(focused.pixel(x, row)) < 64 && qGray(unfocused.pixel(x, row)) > 64 ? 1 : 0;
    }
    QVERIFY2(marked > focused.width() / 4, qPrintable(QString("%1 marked pixels").arg(marked)));
    QCOMPARE(Graph(*designer)->Image(), picture);

    Vb_text(*designer, 2)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Vb_text(*designer, 2));
    // The mark has to go completely when the focus leaves, not just be painted over in part.
    QCOMPARE(Graph(*designer)->grab().toImage(), unfocused);
}

void DesignerWindowTest::ClearingKeeleRedrawsAndKeepsItsF3() {
    ExampleDesign(state);
    // With Keele's box as the only one charted, taking its tick away must leave a bare grid, which
    // empty chart flags stand for below.
    state.BoxShown(1) = 0;
    state.BoxShown(2) = 0;
    state.BoxShown(5) = 1;
    QVERIFY(Open());
    const QString keeleF3 = f3_text(*designer, 5)->text();
    QVERIFY(keeleF3.startsWith("f3 :    "));
    QVERIFY(CurveCoverage(Graph(*designer)->Image(), state, 5) > 0.9);

    QTest::mouseClick(Draw_it(*designer, 5), Qt::LeftButton);
    QVERIFY(!Draw_it(*designer, 5)->isChecked());
    QCOMPARE(state.BoxShown(5), std::int16_t(0));
    QVERIFY(state.DataChanged);
    QCOMPARE(Help_Line_Freq(*designer)->text(),
             QString("Space Bar or Click to toggle charting this Box"));
    // The curve is gone but the frequency stays in the label: clearing an alignment box draws
    // again without touching its caption, unlike the user boxes, whose captions lose the number.
    QCOMPARE(f3_text(*designer, 5)->text(), keeleF3);
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), state, graph::ChartFlags{}));
}

void DesignerWindowTest::CheckBoxBeforeTheFirstDrawDoesNotRedraw() {
    ExampleDesign(state);
    const QImage blank = Graph(*designer)->Image();
    // The designer has not been opened, so there is no drawing yet to bring up to date. The ticks
    // must still reach the state, for the first drawing takes its chart flags from there.
    Draw_it(*designer, 2)->setChecked(true);
    Draw_it(*designer, 5)->setChecked(true);
    QCOMPARE(Graph(*designer)->Image(), blank);
    QCOMPARE(f3_text(*designer, 2)->text(), QString("f3 :"));
    QCOMPARE(state.BoxShown(2), std::int16_t(1));
    QCOMPARE(state.BoxShown(5), std::int16_t(1));
    QVERIFY(state.DataChanged);
}

void DesignerWindowTest::EnterInAVolumeFieldCommitsAndRecalculatesThePort() {
    ExampleDesign(state);
    state.PortBox = 3;
    state.PortDiameterText = "20 mm";
    QVERIFY(Open());
    const QImage picture = Graph(*designer)->Image();
    QCOMPARE(Vb_text(*designer, 3)->text(), QString(".5"));

    Vb_text(*designer, 3)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Vb_text(*designer, 3));
    // Enter commits the field even though nothing was typed, and a commit writes the number back
    // in its full form: ".5" becomes "0.5".
    QTest::keyClick(Vb_text(*designer, 3), Qt::Key_Return);
    QCOMPARE(Vb_text(*designer, 3)->text(), QString("0.5"));
    QCOMPARE(state.Vb(3), 0.5f);

    Vb_text(*designer, 3)->selectAll();
    QTest::keyClicks(Vb_text(*designer, 3), "25");
    // Halfway through the edit the port calculator still shows the old volume. It works on
    // committed values, not on what is being typed.
    QCOMPARE(Repeat_data(*designer)->text(), QString(" .5 Ltrs, 40 Hz"));
    QTest::keyClick(Vb_text(*designer, 3), Qt::Key_Enter);
    QCOMPARE(state.Vb(3), 25.0f);
    QCOMPARE(Repeat_data(*designer)->text(), QString(" 25 Ltrs, 40 Hz"));
    // With the 20 mm port, 25 litres and 40 Hz need 8.9 mm. A larger box and a higher tuning
    // shorten the port: the table of the port calculator has -13.9 mm for the same diameter at 200
    // litres and 80 Hz.
    QCOMPARE(Port_length_text(*designer)->text(), QString("Pl = 8.9 mm"));
    QVERIFY(Redraw(*designer)->isEnabled());
    // Enter commits but does not draw. The picture stays and the button is enabled, so the user
    // decides when the curves follow.
    QCOMPARE(Graph(*designer)->Image(), picture);
    QVERIFY(state.DataChanged);
}

void DesignerWindowTest::RedrawAllWithNothingChartedLeavesAnEmptyGrid() {
    ExampleDesign(state);
    state.BoxShown(1) = 0;
    state.BoxShown(2) = 0;
    QVERIFY(Open());
    designer->RedrawAll();
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), state, graph::ChartFlags{}));
    for (int k = 1; k <= 4; ++k) {
        // The trailing blank shows that these labels were rewritten by the drawing and not merely
        // left at their first caption.
        QCOMPARE(f3_text(*designer, k)->text(), QString("f3 : "));
    }
}

// fs or Qts set to 0 in the main window after the designer was opened.
void DesignerWindowTest::RedrawAllSaysWhyNothingIsDrawn_data() {
    QTest::addColumn<float>("fs");
    QTest::addColumn<float>("qts");
    QTest::addColumn<QString>("note");
    QTest::newRow("fs 0") << 0.0f << 0.4f << "fs must be above 0 to draw the responses";
    QTest::newRow("Qts 0") << 30.0f << 0.0f << "Qts must be above 0 to draw the responses";
    QTest::newRow("Qts negative") << 30.0f << -0.4f << "Qts must be above 0 to draw the responses";
    QTest::newRow("both 0") << 0.0f << 0.0f << "fs and Qts must be above 0 to draw the responses";
    QTest::newRow("both usable") << 30.0f << 0.4f << "";
}

void DesignerWindowTest::RedrawAllSaysWhyNothingIsDrawn() {
    QFETCH(float, fs);
    QFETCH(float, qts);
    QFETCH(QString, note);
    ExampleDesign(state);
    // Opened with a driver that can be used and spoiled afterwards, so there are curves and f3
    // values on show that the redraw has to take away.
    QVERIFY(Open());
    state.fs = fs;
    state.Qts = qts;
    designer->RedrawAll();
    QCOMPARE(designer->NoResponseNote(), note);
    const QImage& image = Graph(*designer)->Image();
    // With such a driver no box has a response, so the expected picture is the bare grid although
    // boxes are charted.
    const QImage expected = ExpectedCanvas(image, state, graph::ChartFlags::FromState(state));
    if (note.isEmpty()) {
        QCOMPARE(image, expected);
        return;
    }
    // Only the note differs from the bare grid, in the middle of the canvas.
    int written = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != expected.pixel(x, y)) {
                ++written;
                // The note has to stay within a third of the width and a sixth of the height from
                // the middle. A stray pixel elsewhere, such as the rest of an old curve, fails the
                // test at once.
                QVERIFY(std::abs(x - image.width() / 2) < image.width() / 3);
                QVERIFY(std::abs(y - image.height() / 2) < image.height() / 6);
            }
        }
    }
    // Without a lower bound a canvas with no note at all would pass the loop, as it would have no
    // differing pixels.
    QVERIFY(written > 100);
    QCOMPARE(f3_text(*designer, 1)->text(), QString("f3 : "));
}

void DesignerWindowTest::RedrawAllIsRepeatableAndKeepsDataChanged_data() {
    QTest::addColumn<bool>("changed");
    QTest::newRow("unchanged") << false;
    QTest::newRow("changed") << true;
}

void DesignerWindowTest::RedrawAllIsRepeatableAndKeepsDataChanged() {
    QFETCH(bool, changed);
    ExampleDesign(state);
    state.PortBox = 1;
    state.PortDiameterText = "50.8 mm, 2'";
    for (int i = 1; i <= 6; ++i) {
        state.BoxShown(i) = 1;
    }
    QVERIFY(Open());
    // Set after the opening so that it covers just the two redraws. Drawing is not an edit: it may
    // neither set the flag nor clear it.
    state.DataChanged = changed;
    designer->RedrawAll();
    const QImage first = Graph(*designer)->Image();
    const QString f3 = f3_text(*designer, 4)->text();
    designer->RedrawAll();
    QCOMPARE(Graph(*designer)->Image(), first);
    QCOMPARE(f3_text(*designer, 4)->text(), f3);
    QCOMPARE(state.DataChanged, changed);
    QVERIFY(!Redraw(*designer)->isEnabled());
    QVERIFY(!Port_length_text(*designer)->text().isEmpty());
    QCOMPARE(platform::GetPointer(designer.get()), platform::Pointer::Default);
    // With six curves on one graph some stretches are covered by others, so half of each is enough
    // here. Slots 2 to 4 have colours of their own; black would also match the grid.
    for (int slot = 2; slot <= 4; ++slot) {
        QVERIFY(CurveCoverage(first, state, slot) > 0.5);
    }
}

void DesignerWindowTest::NumericFieldsRefuseOtherKeys() {
    ExampleDesign(state);
    QVERIFY(Open());
    for (QWidget* field : {static_cast<QWidget*>(Vb_text(*designer, 2)),
                           static_cast<QWidget*>(fb_text(*designer, 4)),
                           static_cast<QWidget*>(Port_Dia_text(*designer))}) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Keys go where the application delivers them.
        QWidget* target = QApplication::focusWidget();
        auto* edit = qobject_cast<QLineEdit*>(target);
        // An editable drop-down keeps the focus itself and passes the keys on to its line edit, so
        // the focus widget is not a line edit in that case and the inner one is fetched for
        // reading the text.
        if (edit == nullptr) {
            edit = Port_Dia_text(*designer)->lineEdit();
        }
        edit->clear();
        services->beeps = 0;
        // Eight keys: 1, 2, 5 and the point are taken, while the minus, the comma, the blank and
        // the letter are refused with a beep each. That leaves "125." and four beeps, in the box
        // fields as in the diameter field.
        QTest::keyClicks(target, "1-2,5 a.");
        QCOMPARE(edit->text(), QString("125."));
        QCOMPARE(services->beeps, 4);
    }
}

void DesignerWindowTest::PortCalculatorThroughTheControls_data() {
    QTest::addColumn<float>("vb");
    QTest::addColumn<float>("fb");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("pick");  // list item to pick, or -1 to type the diameter
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("length");
    // Item 5 of the list is the 50.8 mm entry and item 0 is 20 mm; the list is counted from 0.
    QTest::newRow("50 l, 40 Hz, picked 50.8 mm") << 50.0f << 40.0f << 1 << 5 << ""
                                                 << " 50 Ltrs, 40 Hz"
                                                 << "Pl = 38.9 mm";
    QTest::newRow("50 l, 40 Hz, typed 76.2") << 50.0f << 40.0f << 1 << -1 << "76.2"
                                             << " 50 Ltrs, 40 Hz"
                                             << "Pl = 115.2 mm";
    // A length without a fraction keeps its decimal point and reads "12.", not "12" or "12.0".
    QTest::newRow("25 l, 50 Hz, 30 mm, zero decimal") << 25.0f << 50.0f << 2 << 2 << ""
                                                      << " 25 Ltrs, 50 Hz"
                                                      << "Pl = 12. mm";
    QTest::newRow("200 l, 80 Hz, 20 mm, negative") << 200.0f << 80.0f << 3 << 0 << ""
                                                   << " 200 Ltrs, 80 Hz"
                                                   << "Pl = -13.9 mm";
    QTest::newRow("10 l, 60 Hz, 25.4 mm") << 10.0f << 60.0f << 4 << 1 << ""
                                          << " 10 Ltrs, 60 Hz"
                                          << "Pl = 23.6 mm";
    // A tuning of 0 means a sealed box, which has no port, so both labels stay empty. The rows for
    // no chosen box and for a diameter of 0 end the same way, with no length and no division by
    // zero shown to the user.
    QTest::newRow("sealed box") << 50.0f << 0.0f << 1 << 5 << ""
                                << ""
                                << "";
    QTest::newRow("no box chosen") << 50.0f << 40.0f << 0 << 5 << ""
                                   << ""
                                   << "";
    QTest::newRow("diameter 0") << 50.0f << 40.0f << 1 << -1 << "0"
                                << ""
                                << "";
}

void DesignerWindowTest::PortCalculatorThroughTheControls() {
    QFETCH(float, vb);
    QFETCH(float, fb);
    QFETCH(int, box);
    QFETCH(int, pick);
    QFETCH(QString, typed);
    QFETCH(QString, repeat);
    QFETCH(QString, length);
    ExampleDesign(state);
    // Box 0 stands for no choice and is no slot of the state, so nothing may be written to it.
    if (box >= 1) {
        state.Vb(box) = vb;
        state.fb(box) = fb;
    }
    state.PortBox = static_cast<std::int16_t>(box);
    QVERIFY(Open());

    if (pick >= 0) {
        Port_Dia_text(*designer)->setCurrentIndex(pick);
    } else {
        Port_Dia_text(*designer)->lineEdit()->clear();
        QTest::keyClicks(Port_Dia_text(*designer)->lineEdit(), typed);
    }
    QCOMPARE(Repeat_data(*designer)->text(), repeat);
    QCOMPARE(Port_length_text(*designer)->text(), length);
    // A negative length says, over the label, that the port is too narrow.
    QCOMPARE(Port_length_text(*designer)->toolTip(),
             length.contains(QLatin1Char('-'))
                 ? QStringLiteral("The port is too narrow for this box and tuning: choose a "
                                  "wider port")
                 : QString());
    // ... and so does the help line, where the user reads what each control is for.
    if (length.contains(QLatin1Char('-'))) {
        // The help line repeats the tool tip word for word, so it is compared with the tip and not
        // with a second copy of the sentence.
        QCOMPARE(Help_Line_Freq(*designer)->text(), Port_length_text(*designer)->toolTip());
    } else {
        QVERIFY(!Help_Line_Freq(*designer)->text().contains(QStringLiteral("too narrow")));
    }
    QCOMPARE(QString::fromStdString(state.PortDiameterText),
             Port_Dia_text(*designer)->currentText());
    QVERIFY(state.DataChanged);
}

void DesignerWindowTest::ChoosingAPortBoxMarksTheDesignChanged() {
    ExampleDesign(state);
    state.PortDiameterText = "20 mm";
    QVERIFY(Open());
    // ExampleDesign sets no port box, so the click below is a first choice and the next one a
    // change of it.
    QCOMPARE(designer->ChosenPortBox(), 0);
    QTest::mouseClick(Box(*designer, 3), Qt::LeftButton);
    QCOMPARE(state.PortBox, std::int16_t(3));
    QVERIFY(state.DataChanged);
    QCOMPARE(Repeat_data(*designer)->text(), QString(" .5 Ltrs, 40 Hz"));
    QCOMPARE(Help_Line_Freq(*designer)->text(), QString("Choose Box to calculate the Port for"));
    QTest::mouseClick(Box(*designer, 4), Qt::LeftButton);
    QCOMPARE(designer->ChosenPortBox(), 4);
    // The text follows the choice at once: box 4 holds 20 litres tuned to 45 Hz.
    QCOMPARE(Repeat_data(*designer)->text(), QString(" 20 Ltrs, 45 Hz"));
}

// Typed diameters that begin list items: the text is the diameter, never completed.
void DesignerWindowTest::TypedDiameterStandsAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("length");  // box 50 l, 40 Hz
    // A completing drop-down would turn a typed "12" into "127 mm", which gives a quite different
    // length. The other rows are likewise the beginnings of list entries.
    QTest::newRow("12, not 127 mm") << "12"
                                    << "Pl = -4.5 mm";
    QTest::newRow("25, not 25.4 mm") << "25"
                                     << "Pl = 0.1 mm";
    QTest::newRow("3, not 30 mm") << "3"
                                  << "Pl = -1.9 mm";
    QTest::newRow("38, not 38.1 mm") << "38"
                                     << "Pl = 14.8 mm";
    QTest::newRow("5, not 50.8 mm") << "5"
                                    << "Pl = -2.9 mm";
    QTest::newRow("50, not 50.8 mm") << "50"
                                     << "Pl = 37.1 mm";
    QTest::newRow("6, not 60 mm") << "6"
                                  << "Pl = -3.3 mm";
    QTest::newRow("63, not 63.5 mm") << "63"
                                     << "Pl = 70.8 mm";
    QTest::newRow("76, not 76.2 mm") << "76"
                                     << "Pl = 114.5 mm";
    QTest::newRow("88, not 88.9 mm") << "88"
                                     << "Pl = 163.6 mm";
    QTest::newRow("101, not 101.6 mm") << "101"
                                       << "Pl = 226.5 mm";
}

void DesignerWindowTest::TypedDiameterStandsAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, length);
    ExampleDesign(state);
    state.Vb(1) = 50;
    state.fb(1) = 40;
    state.PortBox = 1;
    state.PortDiameterText = "20 mm";
    QVERIFY(Open());
    Port_Dia_text(*designer)->setFocus();
    QTRY_VERIFY(Port_Dia_text(*designer)->hasFocus());
    Port_Dia_text(*designer)->lineEdit()->clear();
    // The keys go to the drop-down itself, as it holds the focus; sending them to the inner field
    // would go past the handling that a user's keys meet.
    QTest::keyClicks(Port_Dia_text(*designer), typed);
    QCOMPARE(Port_Dia_text(*designer)->currentText(), typed);
    // Completion can also strike when the field is left, so the text is compared once more after
    // the focus has gone.
    QTest::keyClick(Port_Dia_text(*designer), Qt::Key_Tab);
    QTRY_VERIFY(!Port_Dia_text(*designer)->hasFocus());
    QCOMPARE(Port_Dia_text(*designer)->currentText(), typed);
    QCOMPARE(Port_length_text(*designer)->text(), length);
    QCOMPARE(QString::fromStdString(state.PortDiameterText), typed);
    QCOMPARE(services->beeps, 0);
}

void DesignerWindowTest::DiameterListOpensOnTheMatchingItem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("highlighted");  // -1: none
    QTest::newRow("a saved item text") << "50.8 mm, 2'" << 5;
    QTest::newRow("the last item") << "300 mm" << 17;
    QTest::newRow("a typed number") << "76" << -1;
    QTest::newRow("empty") << "" << -1;
}

void DesignerWindowTest::DiameterListOpensOnTheMatchingItem() {
    QFETCH(QString, text);
    QFETCH(int, highlighted);
    ExampleDesign(state);
    state.PortDiameterText = text.toStdString();
    QVERIFY(Open());
    Port_Dia_text(*designer)->showPopup();
    QTRY_VERIFY(Port_Dia_text(*designer)->view()->isVisible());
    // With no item to highlight the arrow keys start from the first item.
    QCOMPARE(Port_Dia_text(*designer)->view()->currentIndex().row(), std::max(highlighted, 0));
    // The current row and the selection are separate things. With no matching item the current row
    // is 0, where the arrow keys start, but nothing may be highlighted, or the list would claim a
    // diameter that was not entered.
    QCOMPARE(Port_Dia_text(*designer)->view()->selectionModel()->selectedIndexes().size(),
             highlighted >= 0 ? 1 : 0);
    Port_Dia_text(*designer)->hidePopup();
    // Opening and closing the list without a choice must not change the text, even one that
    // matches no item.
    QCOMPARE(Port_Dia_text(*designer)->currentText(), text);
}

void DesignerWindowTest::PressOnAUserPanelStartsADrag_data() {
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QPoint>("at");  // in twips, relative to the pressed control
    QTest::addColumn<int>("dragged");
    // 1700 and 1250 twips are pixel 113, 83 of a panel of 121 x 97 pixels, near its lower right
    // corner and beyond the labels and fields.
    QTest::newRow("panel 2 outside its children") << "Cabinet(2)" << QPoint(1700, 1250) << 2;
    QTest::newRow("panel 4 near its left edge") << "Cabinet(4)" << QPoint(40, 800) << 4;
    QTest::newRow("label of panel 2") << "Label2(2)" << QPoint(100, 100) << 0;
    QTest::newRow("f3 label of panel 3") << "f3_text(3)" << QPoint(100, 100) << 0;
    QTest::newRow("volume field of panel 1") << "Vb_text(1)" << QPoint(100, 100) << 0;
    QTest::newRow("Keele's panel") << "Cabinet(5)" << QPoint(3000, 500) << 0;
    QTest::newRow("Dovan's panel") << "Cabinet(6)" << QPoint(3000, 500) << 0;
}

void DesignerWindowTest::PressOnAUserPanelStartsADrag() {
    QFETCH(QString, pressed);
    QFETCH(QPoint, at);
    QFETCH(int, dragged);
    // The test carries the drag: the toolkit's drag loop would wait for the pointer.
    QSignalSpy started(designer.get(), &DesignerWindow::dragStarted);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QWidget* control = Control(pressed);
    QVERIFY(control != nullptr);
    const QPoint pixel(platform::twips(at.x()), platform::twips(at.y()));
    if (dragged != 0) {
        // Makes sure that the point really is bare panel. After a change of the layout a child
        // could cover it, and the test would then fail for a reason that has nothing to do with
        // dragging.
        QCOMPARE(control->childAt(pixel), nullptr);
    }
    QTest::mousePress(control, Qt::LeftButton, {}, pixel);
    QTest::mouseRelease(control, Qt::LeftButton, {}, pixel);
    QCOMPARE(started.count(), dragged != 0 ? 1 : 0);
    // The signal carries the number of the pressed box. On a label or a field, or on an alignment
    // panel, there is no signal whose argument could be read.
    if (dragged != 0) {
        QCOMPARE(started.front().front().toInt(), dragged);
    }
}

void DesignerWindowTest::DraggedPanelShowsItsPictureHalfTransparent() {
    ExampleDesign(state);
    QVERIFY(Open());
    windows::BoxPanel* panel = Cabinet(*designer, 2);
    const QImage picture = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPixmap pixmap = windows::PanelDragPixmap(*panel);
    QCOMPARE(pixmap.size(), picture.size());
    QCOMPARE(pixmap.devicePixelRatio(), panel->grab().devicePixelRatio());
    const QImage drag = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Every pixel is the panel's own at half its opacity: the sky-blue ground, the
    // panel's colour in its caption, the cyan of the fields.
    const QPoint places[] = {{2, 2},
                             {picture.width() / 2, picture.height() - 3},
                             Vb_text(*designer, 2)->geometry().center(),
                             Draw_it(*designer, 2)->geometry().center()};
    // The places are spread over the ground, a field and the caption, because a picture made
    // without the panel's children would match on the ground alone.
    for (const QPoint& at : places) {
        const QColor want = picture.pixelColor(at);
        const QColor got = drag.pixelColor(at);
        // Half of 255 is 127.5, so 127, 128 and 129 are accepted.
        QVERIFY2(std::abs(got.alpha() - 128) <= 1, qPrintable(QString::number(got.alpha())));
        for (const auto& [a, b] :
             {std::pair{got.red(), want.red()}, std::pair{got.green(), want.green()},
              std::pair{got.blue(), want.blue()}}) {
            // A half transparent pixel may be stored with its colours already multiplied by the
            // opacity. Working them back from that loses a step or so, hence the tolerance of 2.
            QVERIFY2(std::abs(a - b) <= 2,
                     qPrintable(QString("%1,%2: %3 for %4").arg(at.x()).arg(at.y()).arg(a).arg(b)));
        }
    }
    QCOMPARE(picture.pixelColor(2, 2), platform::SkyBlue());
}

void DesignerWindowTest::PointerWhileDragging_data() {
    QTest::addColumn<QString>("over");
    QTest::addColumn<platform::Pointer>("pointer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("window background") << "window background" << platform::Pointer::NoDrop << true;
    QTest::newRow("Keele's panel") << "Cabinet(5)" << platform::Pointer::NoDrop << true;
    QTest::newRow("Dovan's panel") << "Cabinet(6)" << platform::Pointer::NoDrop << true;
    QTest::newRow("X_Axis") << "X_Axis" << platform::Pointer::NoDrop << true;
    QTest::newRow("another user panel") << "Cabinet(3)" << platform::Pointer::Default << true;
    QTest::newRow("its own panel") << "Cabinet(2)" << platform::Pointer::Default << true;
    QTest::newRow("Graph") << "Graph" << platform::Pointer::Default << true;
    // No rule of their own: the pointer stays as it was, the drop is still taken.
    QTest::newRow("Port_Dia_text") << "Port_Dia_text" << platform::Pointer::NoDrop << true;
    // No drop target at all: taken only so that the panel behind does not get it.
    QTest::newRow("a volume field") << "Vb_text(3)" << platform::Pointer::NoDrop << true;
    QTest::newRow("Graph_Title") << "Graph_Title" << platform::Pointer::NoDrop << true;
}

void DesignerWindowTest::PointerWhileDragging() {
    QFETCH(QString, over);
    QFETCH(platform::Pointer, pointer);
    QFETCH(bool, accepted);
    QWidget* target = Control(over);
    QVERIFY(target != nullptr);
    // As after a move over the window background.
    platform::SetPointer(Cabinet(*designer, 2), platform::Pointer::NoDrop);

    // Only the type and the number matter to the target, so no drag is running here and the events
    // are made by hand.
    QMimeData mime;
    mime.setData(windows::BoxPanelMimeType, "2");
    // Qt delivers moves only to a control that the drag has entered.
    QDragEnterEvent enter(target->rect().center(), Qt::MoveAction | Qt::LinkAction, &mime,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The enter event may already have changed the pointer. Setting it back makes the result below
    // the work of the move alone, and gives the controls without a rule something to leave
    // unchanged.
    platform::SetPointer(Cabinet(*designer, 2), platform::Pointer::NoDrop);
    QDragMoveEvent move(target->rect().center(), Qt::MoveAction | Qt::LinkAction, &mime,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QCOMPARE(move.isAccepted(), accepted);
    QCOMPARE(platform::GetPointer(Cabinet(*designer, 2)), pointer);
    if (accepted) {
        // The drop action goes with the pointer: a link stands for a place where a drop would be
        // refused, a move for one where it does something. The move event is accepted in both
        // cases, since Qt sends no drop to a control that declined the drag.
        QCOMPARE(move.dropAction(),
                 pointer == platform::Pointer::NoDrop ? Qt::LinkAction : Qt::MoveAction);
    }

    // Other data than a box panel is never taken.
    QMimeData text;
    // The same "2" but as plain text. What counts is the type of the data, so a number dragged in
    // from another program is not mistaken for a box.
    text.setText("2");
    QDragEnterEvent foreign(target->rect().center(), Qt::CopyAction, &text, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(target, &foreign);
    QVERIFY(!foreign.isAccepted());
}

void DesignerWindowTest::RefusedDropsBeepAndChangeNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("expectedBeeps");
    // These targets have a rule for drops and refuse with a beep. The ones in the next loop have
    // none and stay silent, which is why the two groups differ in the number of beeps alone.
    for (const char* refused : {"Cabinet(5)", "Cabinet(6)", "X_Axis", "window background",
                                "Repeat_data", "Port_Calculator", "Box(2)", "Port_Dia_text"}) {
        QTest::newRow(refused) << refused << 1;
    }
    for (const char* ignoring :
         {"Vb_text(1)", "fb_text(4)", "Draw_it(3)", "f3_text(2)", "Label2(4)", "Keele_Vb",
          "Graph_Title", "Y_Axis(3)", "Label5", "Port_length_text", "Frame1", "Help_Line_Freq"}) {
        QTest::newRow(ignoring) << ignoring << 0;
    }
    // Greyed out once the graph is drawn: still no target, not the window behind it.
    QTest::newRow("Redraw, disabled") << "Redraw" << 0;
}

void DesignerWindowTest::RefusedDropsBeepAndChangeNothing() {
    QFETCH(QString, target);
    QFETCH(int, expectedBeeps);
    ExampleDesign(state);
    state.PortDiameterText = "30 mm";
    QVERIFY(Open());
    // The picture, the fields and the changed flag are recorded before the drop, since a refusal
    // must leave each of them alone.
    const QImage picture = Graph(*designer)->Image();
    const QString vb2 = Vb_text(*designer, 2)->text();
    const QString vb4 = Vb_text(*designer, 4)->text();
    state.DataChanged = false;
    platform::SetPointer(Cabinet(*designer, 2), platform::Pointer::NoDrop);

    QWidget* control = Control(target);
    QVERIFY(control != nullptr);
    if (control == Redraw(*designer)) {
        QVERIFY(!control->isEnabled());
    }
    bool accepted = false;
    Drop(2, control, &accepted);

    QCOMPARE(services->beeps, expectedBeeps);
    QVERIFY(accepted);
    // A refusal with a beep also puts the panel's pointer back to the default. Silent controls run
    // no such rule, so the pointer set above is still there.
    QCOMPARE(platform::GetPointer(Cabinet(*designer, 2)),
             expectedBeeps == 1 ? platform::Pointer::Default : platform::Pointer::NoDrop);
    QCOMPARE(Vb_text(*designer, 2)->text(), vb2);
    QCOMPARE(Vb_text(*designer, 4)->text(), vb4);
    QVERIFY(!state.DataChanged);
    QCOMPARE(Graph(*designer)->Image(), picture);
}

void DesignerWindowTest::DropOnAnotherPanelSwapsTheSlots() {
    ExampleDesign(state);
    // With this Q the sealed 50 litre box has the f3 of 42.5 Hz known from
    // F3LabelsOfTheExampleDesign, a number that can be followed from one panel to the other.
    state.Qts = 0.5f;
    state.BoxShown(1) = 0;
    state.Vb(4) = 54.2f;
    state.fb(4) = 29.2f;
    state.BoxShown(4) = 0;
    // The port choice belongs to the panel, not to the box in it. After the swap box 4 is the
    // sealed one, which has no port, and so the calculator's text is expected to be empty.
    state.PortBox = 4;
    state.PortDiameterText = "50.8 mm, 2'";
    QVERIFY(Open());
    QCOMPARE(f3_text(*designer, 2)->text(), QString("f3 :    42.5 Hz"));
    QCOMPARE(f3_text(*designer, 4)->text(), QString("f3 : "));
    state.DataChanged = false;

    // Panel 2 (sealed, charted) onto panel 4 (vented, not charted).
    bool accepted = false;
    Drop(2, Cabinet(*designer, 4), &accepted);
    QVERIFY(accepted);
    QCOMPARE(services->beeps, 0);

    QCOMPARE(Vb_text(*designer, 4)->text(), QString("50"));
    QCOMPARE(fb_text(*designer, 4)->text(), QString("0"));
    QVERIFY(Draw_it(*designer, 4)->isChecked());
    QCOMPARE(Vb_text(*designer, 2)->text(), QString("54.2"));
    QCOMPARE(fb_text(*designer, 2)->text(), QString("29.2"));
    // The tick moves along with volume and tuning, so the box stays charted and changes just its
    // place and its colour.
    QVERIFY(!Draw_it(*designer, 2)->isChecked());
    QCOMPARE(state.Vb(4), 50.0f);
    QCOMPARE(state.fb(4), 0.0f);
    QCOMPARE(state.BoxShown(4), std::int16_t(1));
    QCOMPARE(state.Vb(2), 54.2f);
    QCOMPARE(state.fb(2), 29.2f);
    QCOMPARE(state.BoxShown(2), std::int16_t(0));
    QCOMPARE(f3_text(*designer, 4)->text(), QString("f3 :    42.5 Hz"));
    // Panel 2 now holds an uncharted box, and the frequency it showed before must not stay behind.
    QCOMPARE(f3_text(*designer, 2)->text(), QString("f3 : "));

    // Redrawn: the former box 2 is now drawn in magenta; the port follows box 4's data.
    QVERIFY(!Redraw(*designer)->isEnabled());
    QVERIFY(CurveCoverage(Graph(*designer)->Image(), state, 4) > 0.9);
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), state, graph::ChartFlags::FromState(state)));
    QCOMPARE(Repeat_data(*designer)->text(), QString());
    QVERIFY(state.DataChanged);
    QCOMPARE(platform::GetPointer(Cabinet(*designer, 2)), platform::Pointer::Default);

    QTRY_COMPARE(QApplication::focusWidget(), Vb_text(*designer, 4));
    // The panel that received the box gets the focus, with the caret behind the two characters of
    // "50".
    QCOMPARE(Vb_text(*designer, 4)->cursorPosition(), 2);
    QCOMPARE(Help_Line_Freq(*designer)->text(),
             QString("Enter Box Volume in Litres. 1 cu ft = 28.31 Ltrs"));

    // Back again: both charted now swap colours the other way.
    Draw_it(*designer, 2)->setChecked(true);
    // Going back with both boxes charted covers the case in which two curves trade their colours,
    // where the first drop moved a single one.
    Drop(4, Cabinet(*designer, 2));
    QCOMPARE(Vb_text(*designer, 2)->text(), QString("50"));
    QCOMPARE(Vb_text(*designer, 4)->text(), QString("54.2"));
    QCOMPARE(f3_text(*designer, 2)->text(), QString("f3 :    42.5 Hz"));
    QVERIFY(f3_text(*designer, 4)->text().startsWith("f3 :    "));
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), state, graph::ChartFlags::FromState(state)));
}

void DesignerWindowTest::DropOnItselfCommitsAndRedraws() {
    ExampleDesign(state);
    QVERIFY(Open());
    // Setting the text by code goes round the filter that refuses letters while typing. It puts a
    // text into the field that the commit has to cope with.
    fb_text(*designer, 3)->setText("4O");  // a letter O typed by code
    QVERIFY(Redraw(*designer)->isEnabled());
    state.DataChanged = false;

    // A drop on the box's own panel swaps nothing but still commits both fields. The tuning is
    // read up to the first character that is no part of a number, so "4O" gives 4, and the volume
    // is rewritten from ".5" to "0.5".
    Drop(3, Cabinet(*designer, 3));
    QCOMPARE(services->beeps, 0);
    QCOMPARE(Vb_text(*designer, 3)->text(), QString("0.5"));
    QCOMPARE(fb_text(*designer, 3)->text(), QString("4"));
    QCOMPARE(state.fb(3), 4.0f);
    QVERIFY(!Redraw(*designer)->isEnabled());
    // The flag was cleared after the text was set, so it is the drop that marks the design.
    QVERIFY(state.DataChanged);
    QTRY_COMPARE(QApplication::focusWidget(), Vb_text(*designer, 3));
    QCOMPARE(Vb_text(*designer, 3)->cursorPosition(), 3);
}

void DesignerWindowTest::DropOnTheGraphChartsOrBeeps() {
    ExampleDesign(state);
    QVERIFY(Open());
    QVERIFY(!Draw_it(*designer, 4)->isChecked());
    platform::SetPointer(Cabinet(*designer, 4), platform::Pointer::NoDrop);
    // Cleared so that the mark checked below is known to come from the drop on the graph.
    state.DataChanged = false;

    Drop(4, Graph(*designer));
    QCOMPARE(services->beeps, 0);
    QVERIFY(Draw_it(*designer, 4)->isChecked());
    QCOMPARE(state.BoxShown(4), std::int16_t(1));
    QVERIFY(state.DataChanged);
    QVERIFY(f3_text(*designer, 4)->text().startsWith("f3 :    "));
    QVERIFY(CurveCoverage(Graph(*designer)->Image(), state, 4) > 0.9);
    QCOMPARE(platform::GetPointer(Cabinet(*designer, 4)), platform::Pointer::Default);

    const QImage picture = Graph(*designer)->Image();
    // The box is charted already, so a second drop has nothing to do. It is refused with a beep
    // and the picture is not drawn again into something else.
    Drop(4, Graph(*designer));
    QCOMPARE(services->beeps, 1);
    QCOMPARE(Graph(*designer)->Image(), picture);
}

void DesignerWindowTest::BeepsAndBoxesGoThroughTheServicesHandedOver() {
    ExampleDesign(state);
    QVERIFY(Open());
    // Other services made current afterwards do not take the designer's over.
    testing::FakeServices current;
    // A drop on the frequency scale is refused with one beep, which makes it easy to see whose
    // services were asked.
    Drop(2, X_Axis(*designer));
    QCOMPARE(services->beeps, 1);
    QCOMPARE(current.beeps, 0);

    // Nor those of the windows it opens: a refused limit of the optimiser.
    testing::Control<QAction>(designer.get(), "Tools_Optimise").trigger();
    auto* form = &testing::Control<QDialog>(designer.get(), "OptimiseForm");
    // A largest volume of 0 is a limit the form does not take, and it says so in a message box.
    // That box tells which services the opened window uses.
    testing::Control<QLineEdit>(form, "Max_Volume_text").setText("0");
    testing::Control<QPushButton>(form, "Optimise_button").click();
    QCOMPARE(services->boxes.size(), 1);
    QCOMPARE(current.boxes.size(), 0);
    // The box was expected. Left in the list, it would make cleanup() fail the test.
    services->boxes.clear();
    form->close();
}

void DesignerWindowTest::ToolsMenuFollowsThePrintMenu() {
    QStringList titles;
    for (QAction* action : designer->menuBar()->actions()) {
        titles << action->text();
    }
    // Compares the first three menus only, so menus added after them do not disturb this test.
    QCOMPARE(titles.mid(0, 3), QStringList({"&Print", "&View", "&Tools"}));
    QVERIFY(&testing::Control<QMenu>(designer.get(), "Tools_Cmd") != nullptr);
}

void DesignerWindowTest::PutInBoxFillsChartsAndRedraws_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<float>("vb");
    QTest::addColumn<float>("fb");
    QTest::addColumn<QString>("vbText");
    QTest::addColumn<QString>("fbText");
    QTest::newRow("vented into an uncharted box") << 3 << 54.2f << 29.2f << "54.2"
                                                  << "29.2";
    QTest::newRow("sealed into a charted box") << 1 << 50.0f << 0.0f << "50"
                                               << "0";
    QTest::newRow("fraction of a litre") << 4 << 0.5f << 45.0f << "0.5"
                                         << "45";
}

void DesignerWindowTest::PutInBoxFillsChartsAndRedraws() {
    QFETCH(int, slot);
    QFETCH(float, vb);
    QFETCH(float, fb);
    QFETCH(QString, vbText);
    QFETCH(QString, fbText);
    ExampleDesign(state);
    QVERIFY(Open());
    state.DataChanged = false;

    // Puts a box in from outside, as a tool does: it fills both fields, commits them, charts the
    // box and draws, with no further call needed.
    designer->PutInBox(slot, vb, fb);

    QCOMPARE(Vb_text(*designer, slot)->text(), vbText);
    QCOMPARE(fb_text(*designer, slot)->text(), fbText);
    QCOMPARE(state.Vb(slot), vb);
    QCOMPARE(state.fb(slot), fb);
    QVERIFY(Draw_it(*designer, slot)->isChecked());
    QCOMPARE(state.BoxShown(slot), std::int16_t(1));
    QVERIFY(state.DataChanged);
    // Drawn at once: the graph is up to date and shows the box with the others.
    QVERIFY(!Redraw(*designer)->isEnabled());
    QVERIFY(f3_text(*designer, slot)->text().startsWith("f3 :    "));
    const QImage& canvas = Graph(*designer)->Image();
    // The chart flags are taken from the window here and from the state elsewhere. Both have to
    // name the same boxes, or this picture would differ.
    QCOMPARE(canvas, ExpectedCanvas(canvas, state, designer->ChartedBoxes()));
    QCOMPARE(services->beeps, 0);
}

void DesignerWindowTest::AlignmentsPutInBoxReachesTheBox() {
    // The whole way from the Tools menu: the alignments table's first row into box 3.
    ExampleDesign(state);
    QVERIFY(Open());
    state.DataChanged = false;
    testing::Control<QAction>(designer.get(), "Tools_Alignments").trigger();
    auto* form = &testing::Control<QDialog>(designer.get(), "AlignmentsForm");
    QVERIFY(form != nullptr);
    // The form puts in the row that is current, so one is chosen explicitly and the test does not
    // rest on what the table starts with.
    testing::Control<QTableWidget>(form, "Alignments_table").setCurrentCell(0, 0);
    testing::Control<QSpinBox>(form, "Box_number").setValue(3);
    testing::Control<QPushButton>(form, "Put_In_Box").click();

    QVERIFY(state.Vb(3) > 0.0f);
    QVERIFY(state.fb(3) > 0.0f);
    // The values depend on the alignment formulas and are not written down here. The fields are
    // compared with the state's numbers in the form the program gives to committed values.
    QCOMPARE(Vb_text(*designer, 3)->text(),
             QString::fromStdString(core::PlainSingle(state.Vb(3), false)));
    QCOMPARE(fb_text(*designer, 3)->text(),
             QString::fromStdString(core::PlainSingle(state.fb(3), false)));
    QVERIFY(Draw_it(*designer, 3)->isChecked());
    QVERIFY(state.DataChanged);
    QVERIFY(CurveCoverage(Graph(*designer)->Image(), state, 3) > 0.9);
}

void DesignerWindowTest::ViewMenuOffersTheViews() {
    auto* view = &testing::Control<QMenu>(designer.get(), "View_Cmd");
    QVERIFY(view != nullptr);
    QCOMPARE(view->title(), QString("&View"));
    // The nine views, then after a separator the Export window and the measurement,
    // and after another the driver's details.
    const QList<QAction*> actions = view->actions();
    // Nine views, a separator at 9, three items at 10 to 12, another separator at 13 and the
    // details at 14 make fifteen. The indices used below rest on this count, which is why it is
    // checked first.
    QCOMPARE(actions.size(), 15);
    QStringList captions;
    for (qsizetype n = 0; n < 9; ++n) {
        QAction* action = actions[n];
        captions << action->text();
        QVERIFY(action->isCheckable());
        QVERIFY(action->actionGroup() != nullptr && action->actionGroup()->isExclusive());
        // An exclusive group keeps one view checked at a time, and a new designer starts with the
        // Response.
        QCOMPARE(action->isChecked(), action->objectName() == "View_Response");
    }
    QCOMPARE(captions, QStringList({"&Response", "&Phase", "&Group Delay", "E&xcursion",
                                    "Radiat&or Excursion", "Port &Air Speed", "&Impedance", "&SPL",
                                    "&Max SPL"}));
    QCOMPARE(actions[4]->objectName(), QString("View_Radiator_Excursion"));
    QVERIFY(actions[9]->isSeparator());
    QStringList others;
    QStringList names;
    for (qsizetype n = 10; n < 13; ++n) {
        others << actions[n]->text();
        names << actions[n]->objectName();
        QVERIFY(!actions[n]->isCheckable());
    }
    QCOMPARE(others, QStringList({"Expor&t…", "&Load Measurement…", "&Clear Measurement"}));
    QCOMPARE(names,
             QStringList({"View_Export", "View_Load_Measurement", "View_Clear_Measurement"}));
    // There is nothing to clear until a measurement has been loaded, so the item starts out grey.
    QVERIFY(!actions[12]->isEnabled());
    QVERIFY(actions[13]->isSeparator());
    QCOMPARE(actions[14]->text(), QString("Driver &Details…"));
    QCOMPARE(actions[14]->objectName(), QString("View_Driver_Details"));
    QVERIFY(!actions[14]->isCheckable());
    // Every item of the menu has an access key of its own.
    QSet<QChar> keys;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        const QString text = action->text();
        const qsizetype at = text.indexOf('&');
        QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
        // The letter behind the ampersand is compared in lower case, as access keys ignore case.
        // "E&xcursion" takes x and "Radiat&or Excursion" takes o, so the two do not meet; with a
        // shared letter a key press would only step between items.
        QVERIFY2(!keys.contains(text[at + 1].toLower()), qPrintable(text));
        keys.insert(text[at + 1].toLower());
    }
    QCOMPARE(designer->CurrentView(), core::Quantity::Level);
}

void DesignerWindowTest::ExportItemShowsTheExportWindow() {
    ExampleDesign(state);
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), "View_Export").trigger();
    auto* form = &testing::Control<QDialog>(designer.get(), "ExportForm");
    QVERIFY(form->isVisible());
    // Box 3 (0.5 l at 40 Hz) has a response, so it is offered.
    auto* boxes = &testing::Control<QComboBox>(form, "Box_choice");
    // Six entries, although only boxes 1 and 2 are charted: having a response is what counts, and
    // boxes 3 and 4 and the two alignments have one as well.
    QCOMPARE(boxes->count(), 6);
    // A second showing reuses the window.
    form->close();
    testing::Control<QAction>(designer.get(), "View_Export").trigger();
    // Each showing must find the window made by the first. Otherwise copies would pile up under
    // the designer, and the name would no longer lead to a single form.
    QCOMPARE(designer->findChildren<QDialog*>("ExportForm").size(), 1);
    QVERIFY(form->isVisible());
}

void DesignerWindowTest::MeasurementDrawsOnTheResponseViewOnly() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString good = folder.filePath("woofer.frd");
    const QString bad = folder.filePath("broken.frd");
    for (const auto& [path, bytes] :
         {std::pair{good, QByteArray("* measured\n20 80 0\n100 86 -10\n200 85 -20\n800 82 "
                                     "-40\n2000 80 -60\n")},
          std::pair{bad, QByteArray("20 85\n40 86\n60 x\n")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString chosen = good;
    services->chooseFile = [&](QWidget*, const platform::FileRequest&) {
        return chosen.toStdString();
    };
    QList<platform::MessageRequest>& boxes = services->boxes;
    const QRgb orange = graph::MeasurementColour().rgb();
    // Counts the pixels that have exactly the measurement's colour. Before a file is loaded there
    // are none, which shows that nothing else on the graph uses it.
    const auto orangePixels = [&] {
        const QImage& image = Graph(*designer)->Image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == orange ? 1 : 0;
            }
        }
        return count;
    };
    ExampleDesign(state);
    QVERIFY(Open());
    const QImage model = Graph(*designer)->Image().copy();
    QCOMPARE(orangePixels(), 0);
    auto* clear = &testing::Control<QAction>(designer.get(), "View_Clear_Measurement");
    QVERIFY(!clear->isEnabled());
    state.DataChanged = false;

    testing::Control<QAction>(designer.get(), "View_Load_Measurement").trigger();
    QVERIFY(testing::Control<QDialog>(designer.get(), "MeasurementForm").isVisible());
    QVERIFY(designer->Measurement().Loaded());
    QVERIFY2(orangePixels() > 100, qPrintable(QString::number(orangePixels())));
    QVERIFY(clear->isEnabled());
    // The measurement is no part of the design.
    QVERIFY(!state.DataChanged);
    const QImage measured = Graph(*designer)->Image().copy();
    if (const QString shots = qEnvironmentVariable("VANTOR_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(measured.save(QDir(shots).filePath("designer_measurement.png")));
    }

    // Another view shows no measurement; back in the Response it is there again.
    testing::Control<QAction>(designer.get(), "View_Phase").trigger();
    QCOMPARE(orangePixels(), 0);
    testing::Control<QAction>(designer.get(), "View_Response").trigger();
    QCOMPARE(Graph(*designer)->Image(), measured);

    // A refused file says which line and leaves the picture as it was.
    chosen = bad;
    // The refused file must not push out the measurement that is there: its name, its curve and
    // the picture all stay. The third line of that file, "60 x", is the one the message has to
    // name.
    testing::Control<QAction>(designer.get(), "View_Load_Measurement").trigger();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains("line 3"), qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.contains(bad));
    QCOMPARE(Graph(*designer)->Image(), measured);
    QCOMPARE(designer->Measurement().fileName, good.toStdString());

    clear->trigger();
    QVERIFY(!designer->Measurement().Loaded());
    QVERIFY(!clear->isEnabled());
    // Clearing brings back the picture from before the load to the pixel, so no part of the
    // measurement is left on the canvas.
    QCOMPARE(Graph(*designer)->Image(), model);
    QCOMPARE(boxes.size(), 1);
    boxes.clear();
}

// The Measurement window's offset is the one the curve is drawn with: a redraw after
// the box changed moves both.
void DesignerWindowTest::MeasurementOffsetFollowsRedrawAll() {
    QTemporaryDir folder;
    const QString path = folder.filePath("woofer.frd");
    {
        // The inner block closes the file before anyone reads it. Until then the bytes may still
        // sit in the file object's buffer and the loader would find less than was written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("10 80\n50 85\n200 85\n2000 85\n");
    }
    services->chooseFile = [&](QWidget*, const platform::FileRequest&) {
        return path.toStdString();
    };
    ExampleDesign(state);
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), "View_Load_Measurement").trigger();
    auto* form = &testing::Control<QDialog>(designer.get(), "MeasurementForm");
    auto* frequency = &testing::Control<QLineEdit>(form, "Match_Frequency_text");
    auto* offset = &testing::Control<QLabel>(form, "Offset_text");
    frequency->setText("40");
    // Setting a text by code does not count as finished editing, so the signal that makes the form
    // take the frequency is sent by hand.
    emit frequency->editingFinished();
    const auto expected = [&] {
        // The sentence is built from the offset that the designer's measurement gives for the
        // present state. The form must show that same number and not one it worked out earlier.
        return QStringLiteral("Offset %1: the measurement meets Box 1 at 40 Hz.")
            .arg(QString::fromStdString(
                graph::SignedDbText(designer->Measurement().Offset(state).offset)));
    };
    const QString before = offset->text();
    QCOMPARE(before, expected());

    // Box 1 twice as large: its level at 40 Hz, and with it the offset, change.
    Vb_text(*designer, 1)->setText("108.4");
    // Enter commits the doubled volume and the redraw then brings the curve and the form up to
    // date together.
    QTest::keyClick(Vb_text(*designer, 1), Qt::Key_Return);
    Redraw(*designer)->click();
    QCOMPARE(state.Vb(1), 108.4f);
    // Without this check a change of box with no effect on the offset would let the next
    // comparison pass on the old text.
    QVERIFY(offset->text() != before);
    QCOMPARE(offset->text(), expected());
}

// A measured response in the Response view with its legend, a note in the others; a
// measured impedance in the Impedance view only, never as a level.
void DesignerWindowTest::MeasurementOnEveryView() {
    QTemporaryDir folder;
    const QString response = folder.filePath("woofer.frd");
    const QString impedance = folder.filePath("drive.zma");
    for (const auto& [path, bytes] :
         {std::pair{response, QByteArray("20 80\n200 85\n2000 85\n")},
          std::pair{impedance, QByteArray("10 8 0\n30 60 0\n50 12 0\n300 7 0\n2000 9 0\n")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString chosen = response;
    services->chooseFile = [&](QWidget*, const platform::FileRequest&) {
        return chosen.toStdString();
    };
    ExampleDesign(state);
    details = FullDetails();
    QVERIFY(Open());
    const QRgb orange = graph::MeasurementColour().rgb();
    const auto orangePixels = [&] {
        const QImage& image = Graph(*designer)->Image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == orange ? 1 : 0;
            }
        }
        return count;
    };
    // What the drawers give for a view with the measurement over it.
    const auto expectedCanvas = [&](core::Quantity q) {
        // Built in the order the canvas must follow: the view comes from the state, its axis is
        // then widened to hold the measurement, and the measurement is drawn last over grid and
        // curves. With the axis fitted later, the grid would belong to another scale.
        const graph::MeasurementLayer layer = designer->Measurement().Layer(state);
        const graph::QuantityView view = graph::FitViewToMeasurement(
            graph::MakeQuantityView(q, state, details, graph::ChartFlags::FromState(state)), layer,
            details);
        QImage image = ExpectedViewCanvas(Graph(*designer)->Image(), view);
        QPainter painter(&image);
        painter.setTransform(graph::ScreenTransform());
        graph::DrawMeasurementLayer(painter, graph::Target::Screen, view, layer, 0, 0);
        return image;
    };
    testing::Control<QAction>(designer.get(), "View_Load_Measurement").trigger();
    QVERIFY(orangePixels() > 100);
    // The Response goes through the same function here as the other views, so its picture has to
    // agree with the general drawers too and not just with the classic ones.
    QCOMPARE(Graph(*designer)->Image(), expectedCanvas(core::Quantity::Level));
    const QImage withLegend = Graph(*designer)->Image().copy();
    testing::Control<QAction>(designer.get(), "View_Excursion").trigger();
    const graph::QuantityView excursion = graph::MakeQuantityView(
        core::Quantity::Excursion, state, details, graph::ChartFlags::FromState(state));
    // The note: not the bare view, and no measured curve.
    QVERIFY(Graph(*designer)->Image() != ExpectedViewCanvas(Graph(*designer)->Image(), excursion));
    QCOMPARE(Graph(*designer)->Image(), expectedCanvas(core::Quantity::Excursion));
    QCOMPARE(orangePixels(), 0);

    chosen = impedance;
    // Loading the impedance takes the place of the response file. In the Excursion view neither
    // has a curve to show, so no orange may appear.
    testing::Control<QAction>(designer.get(), "View_Load_Measurement").trigger();
    QVERIFY(designer->Measurement().IsImpedance());
    QCOMPARE(orangePixels(), 0);
    testing::Control<QAction>(designer.get(), "View_Impedance").trigger();
    QVERIFY(orangePixels() > 100);
    QCOMPARE(Graph(*designer)->Image(), expectedCanvas(core::Quantity::ImpedanceMagnitude));
    // Its 60 ohm peak is inside the axis the labels show.
    QVERIFY2(Y_Axis(*designer, 1)->text().toDouble() >= 60.0,
             qPrintable(Y_Axis(*designer, 1)->text()));
    if (const QString shots = qEnvironmentVariable("VANTOR_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(withLegend.save(QDir(shots).filePath("designer_measurement_legend.png")));
        QVERIFY(Graph(*designer)->Image().save(QDir(shots).filePath("designer_impedance.png")));
    }
    testing::Control<QAction>(designer.get(), "View_Response").trigger();
    QCOMPARE(orangePixels(), 0);
    QCOMPARE(Graph(*designer)->Image(), expectedCanvas(core::Quantity::Level));
}

// Loading a measurement and exporting a box go through the program's own file dialog,
// closed with Enter as a user does: the release of that Enter reaches the designer's
// box field, which never saw it pressed. Neither is a change of the design.
void DesignerWindowTest::MeasurementAndExportLeaveTheDesignUnchanged_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("format");  // the Export window's format, or -1
    QTest::addColumn<QString>("name");
    QTest::newRow("load measurement") << "View_Load_Measurement" << -1 << "woofer.frd";
    QTest::newRow("export FRD") << "View_Export" << 0 << "box.frd";
    QTest::newRow("export ZMA") << "View_Export" << 1 << "box.zma";
}

void DesignerWindowTest::MeasurementAndExportLeaveTheDesignUnchanged() {
    QFETCH(QString, action);
    QFETCH(int, format);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(name);
    // Just the load row needs a file to exist beforehand. The export rows write theirs, and its
    // existence is checked at the end.
    if (format < 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("20 80 0\n200 85 -20\n2000 80 -60\n");
    }
    ExampleDesign(state);
    details = FullDetails();
    QVERIFY(Open());
    state.DataChanged = false;
    // The program's own file dialog.
    services->chooseFile = [this](QWidget* parent, const platform::FileRequest& request) {
        return windows::ChooseTextFile(*services, parent, request);
    };
    // The dialog takes the name and closes on Enter pressed; the release comes later.
    bool answered = false;
    // Queued before the dialog opens, since its modal loop does not return until it has been
    // answered. The timer then runs inside that loop, waits for the dialog to appear, types the
    // path and presses Enter.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()); })) {
            return;
        }
        auto* field = &testing::Control<QLineEdit>(dialog, "TXT_TextBox");
        field->setText(path);
        // Pressed and not released: the dialog closes on the press, so in real use the release
        // arrives at whatever window has the focus next. The test sends that release itself
        // further down.
        QTest::keyPress(field, Qt::Key_Return);
        answered = true;
    });
    testing::Control<QAction>(designer.get(), action).trigger();
    if (format >= 0) {
        auto* form = &testing::Control<QDialog>(designer.get(), "ExportForm");
        testing::Control<QComboBox>(form, "Format_choice").setCurrentIndex(format);
        testing::Control<QPushButton>(form, "Export_button").click();
    }
    // False when no dialog ever came up. Without this check the later comparisons could pass
    // although nothing had been loaded or exported.
    QVERIFY(answered);
    // A release without its press must be ignored by the field. Taken as Enter, it would commit
    // the volume and mark a design that nobody has edited.
    QTest::keyRelease(Vb_text(*designer, 1), Qt::Key_Return);
    QVERIFY(QFile::exists(path));
    QCOMPARE(designer->Measurement().Loaded(), format < 0);
    QVERIFY(!state.DataChanged);

    // Enter pressed and released in the field still commits it and marks the change.
    QTest::keyClick(Vb_text(*designer, 1), Qt::Key_Return);
    QVERIFY(state.DataChanged);
}

void DesignerWindowTest::SwitchingViewsRedrawsWithTheViewsAxis_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QStringList>("labels");  // empty: the axis fitted to the data
    using core::Quantity;
    QTest::newRow("phase") << "View_Phase" << Quantity::Phase
                           << QStringList{"°", "180", "120", "60", "0", "-60", "-120", "-180"};
    // Axes that are fitted to the data have no labels written down here. Those rows rely on the
    // comparison with LevelLabelTexts, which is made for every row.
    QTest::newRow("group delay") << "View_Group_Delay" << Quantity::GroupDelay << QStringList();
    QTest::newRow("excursion") << "View_Excursion" << Quantity::Excursion
                               << QStringList{"mm", "6", "5", "4", "3", "2", "1", "0"};
    QTest::newRow("port air speed")
        << "View_Port_Air_Speed" << Quantity::PortAirSpeed << QStringList();
    QTest::newRow("impedance") << "View_Impedance" << Quantity::ImpedanceMagnitude << QStringList();
    QTest::newRow("spl") << "View_SPL" << Quantity::Spl << QStringList();
    QTest::newRow("max spl") << "View_Max_SPL" << Quantity::MaxSpl << QStringList();
}

void DesignerWindowTest::SwitchingViewsRedrawsWithTheViewsAxis() {
    QFETCH(QString, item);
    QFETCH(core::Quantity, quantity);
    QFETCH(QStringList, labels);
    ExampleDesign(state);
    state.PortDiameterText = "50.8 mm, 2'";
    details = FullDetails();
    QVERIFY(Open());
    const QImage response = Graph(*designer)->Image().copy();
    const QStringList responseLabels = LevelLabels(*designer);
    const QStringList f3 = F3Labels(*designer);
    std::array<QRect, 8> places;
    for (int n = 0; n <= 7; ++n) {
        // The places of the Response's labels are the reference: other views may widen a label to
        // the left for longer texts, and the way back has to undo that.
        places[std::size_t(n)] = Y_Axis(*designer, n)->geometry();
    }
    QCOMPARE(responseLabels, QStringList({"dB", "6", "3", "0", "-3", "-6", "-9", "-12"}));
    state.DataChanged = false;

    testing::Control<QAction>(designer.get(), item).trigger();
    QCOMPARE(designer->CurrentView(), quantity);
    QVERIFY(testing::Control<QAction>(designer.get(), item).isChecked());
    QVERIFY(!testing::Control<QAction>(designer.get(), "View_Response").isChecked());
    const graph::QuantityView view =
        graph::MakeQuantityView(quantity, state, details, designer->ChartedBoxes());
    // A view that could not be computed would carry a message, and then both pictures would show
    // the same note and compare equal. An empty message makes sure that curves are being compared.
    QVERIFY2(view.message.isEmpty(), qPrintable(view.message));
    const QImage& canvas = Graph(*designer)->Image();
    QCOMPARE(canvas, ExpectedViewCanvas(canvas, view));
    QVERIFY(canvas != response);
    const std::array<QString, 8> axisTexts = graph::LevelLabelTexts(view.axis);
    QCOMPARE(LevelLabels(*designer), QStringList(axisTexts.begin(), axisTexts.end()));
    if (!labels.isEmpty()) {
        QCOMPARE(LevelLabels(*designer), labels);
    }
    // The labels keep their right edge and are wide enough for their texts.
    for (int n = 0; n <= 7; ++n) {
        QLabel* label = Y_Axis(*designer, n);
        QCOMPARE(label->geometry().right(), places[std::size_t(n)].right());
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
    }
    // The f3 values belong to the boxes and not to the view, so switching must neither clear nor
    // recompute them into something else.
    QCOMPARE(F3Labels(*designer), f3);
    QVERIFY(!state.DataChanged);
    QVERIFY(!Redraw(*designer)->isEnabled());

    // Back to the Response: the classic graph, pixel for pixel, and its labels in
    // their places.
    testing::Control<QAction>(designer.get(), "View_Response").trigger();
    QCOMPARE(designer->CurrentView(), core::Quantity::Level);
    // Compared twice: with the picture from before the switch, and with one drawn anew, which
    // would also notice if the first had been wrong from the start.
    QCOMPARE(Graph(*designer)->Image(), response);
    QCOMPARE(Graph(*designer)->Image(), ExpectedCanvas(response, state, designer->ChartedBoxes()));
    QCOMPARE(LevelLabels(*designer), responseLabels);
    for (int n = 0; n <= 7; ++n) {
        QCOMPARE(Y_Axis(*designer, n)->geometry(), places[std::size_t(n)]);
    }
    QCOMPARE(F3Labels(*designer), f3);
}

void DesignerWindowTest::EveryViewDrawsRadiatorAndBandpassBoxes_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<core::Quantity>("quantity");
    using core::Quantity;
    QTest::newRow("response") << "View_Response" << Quantity::Level;
    QTest::newRow("phase") << "View_Phase" << Quantity::Phase;
    QTest::newRow("group delay") << "View_Group_Delay" << Quantity::GroupDelay;
    QTest::newRow("excursion") << "View_Excursion" << Quantity::Excursion;
    QTest::newRow("radiator excursion") << "View_Radiator_Excursion" << Quantity::RadiatorExcursion;
    QTest::newRow("port air speed") << "View_Port_Air_Speed" << Quantity::PortAirSpeed;
    QTest::newRow("impedance") << "View_Impedance" << Quantity::ImpedanceMagnitude;
    QTest::newRow("spl") << "View_SPL" << Quantity::Spl;
    QTest::newRow("max spl") << "View_Max_SPL" << Quantity::MaxSpl;
}

void DesignerWindowTest::EveryViewDrawsRadiatorAndBandpassBoxes() {
    QFETCH(QString, item);
    QFETCH(core::Quantity, quantity);
    // One box of each type: vented, passive radiator, fourth- and sixth-order bandpass.
    const std::string name = state.CurrentFileName;
    // Assigning replaces the contents of the state the designer already refers to. The file name
    // is carried over because the assignment would overwrite it too.
    state = testing::ExampleTypedDesign();
    state.CurrentFileName = name;
    details = FullDetails();
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), item).trigger();
    QCOMPARE(designer->CurrentView(), quantity);
    const QImage& canvas = Graph(*designer)->Image();
    if (quantity == core::Quantity::Level) {
        // The Response has drawers of its own, so its picture is not built from a QuantityView
        // like the others.
        QCOMPARE(canvas, ExpectedCanvas(canvas, state, designer->ChartedBoxes()));
    } else {
        const graph::QuantityView view =
            graph::MakeQuantityView(quantity, state, details, designer->ChartedBoxes());
        QVERIFY2(view.message.isEmpty(), qPrintable(view.message));
        QCOMPARE(canvas, ExpectedViewCanvas(canvas, view));
        const std::array<QString, 8> axisTexts = graph::LevelLabelTexts(view.axis);
        QCOMPARE(LevelLabels(*designer), QStringList(axisTexts.begin(), axisTexts.end()));
    }
    // Every box's f3, whatever the view.
    for (int slot = 1; slot <= 4; ++slot) {
        // A label that ends in "Hz" has a frequency; the empty forms "f3 :" and "f3 : " end in a
        // colon or a blank.
        QVERIFY2(f3_text(*designer, slot)->text().endsWith("Hz"),
                 qPrintable(f3_text(*designer, slot)->text()));
    }
    // A picture of the window for looking at, when a folder is named for it.
    if (const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        const QString file =
            QStringLiteral("typed_") + QString(QTest::currentDataTag()).replace(' ', '_');
        QVERIFY(designer->grab().save(QDir(folder).filePath(file + QStringLiteral(".png"))));
    }
}

void DesignerWindowTest::CanvasSaysWhatARadiatorBoxLacks() {
    // Only the radiator box charted: the Port air speed view has nothing to draw, and
    // says why on the canvas.
    const std::string name = state.CurrentFileName;
    state = testing::ExampleTypedDesign();
    state.CurrentFileName = name;
    // Leaves slot 2, the box with passive radiators, as the only one charted among the four, so
    // the view has no other box to draw in its place.
    for (int slot : {1, 3, 4}) {
        state.BoxShown(slot) = 0;
    }
    details = FullDetails();
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), "View_Port_Air_Speed").trigger();
    const graph::QuantityView view = graph::MakeQuantityView(core::Quantity::PortAirSpeed, state,
                                                             details, designer->ChartedBoxes());
    QCOMPARE(view.message, QString("Box 2 has passive radiators, no port"));
    const QImage& canvas = Graph(*designer)->Image();
    QCOMPARE(canvas, ExpectedViewCanvas(canvas, view));
    // Its own view draws it.
    testing::Control<QAction>(designer.get(), "View_Radiator_Excursion").trigger();
    const graph::QuantityView radiator = graph::MakeQuantityView(
        core::Quantity::RadiatorExcursion, state, details, designer->ChartedBoxes());
    QVERIFY(radiator.message.isEmpty());
    // The values are counted from 0, so index 1 belongs to box 2. This makes sure the second
    // picture holds a curve and not merely a missing message.
    QVERIFY(!radiator.values[1].empty());
    QCOMPARE(Graph(*designer)->Image(), ExpectedViewCanvas(canvas, radiator));
}

void DesignerWindowTest::ViewWithoutDetailsSaysWhatIsMissing() {
    // No driver details: the excursion cannot be computed, and the canvas says so.
    ExampleDesign(state);
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), "View_Excursion").trigger();
    graph::QuantityView view = graph::MakeQuantityView(core::Quantity::Excursion, state, details,
                                                       designer->ChartedBoxes());
    // MakeQuantityView names what is missing. The hint where to enter it comes from the designer,
    // which is why the test adds it by hand before comparing.
    QCOMPARE(view.message, QString("Excursion needs Re, Bl and Sd"));
    // The canvas names the way to them.
    view.message += ": enter them in View > Driver Details…";
    const QImage& canvas = Graph(*designer)->Image();
    QCOMPARE(canvas, ExpectedViewCanvas(canvas, view));
    view.message.clear();
    // Shows that the message really is on the canvas: with it taken out of the view the picture
    // must differ. If the drawers ignored messages, the comparison above would pass all the same.
    QVERIFY(canvas != ExpectedViewCanvas(canvas, view));
    const std::array<QString, 8> axisTexts = graph::LevelLabelTexts(view.axis);
    QCOMPARE(LevelLabels(*designer), QStringList(axisTexts.begin(), axisTexts.end()));

    // One detail missing: "it".
    details = FullDetails();
    // A detail that is not known is an empty optional. With just one missing the hint says "it"
    // instead of "them".
    details.Qes.reset();
    testing::Control<QAction>(designer.get(), "View_Impedance").trigger();
    view = graph::MakeQuantityView(core::Quantity::ImpedanceMagnitude, state, details,
                                   designer->ChartedBoxes());
    QCOMPARE(view.message, QString("Impedance needs Qes"));
    view.message += ": enter it in View > Driver Details…";
    QCOMPARE(Graph(*designer)->Image(), ExpectedViewCanvas(Graph(*designer)->Image(), view));
}

void DesignerWindowTest::DriverDetailsItemAsksForTheWindow() {
    auto* item = &testing::Control<QAction>(designer.get(), "View_Driver_Details");
    // Without the main window's Driver Details window there is nothing to open.
    QVERIFY(!item->isEnabled());
    {
        // The spy connects to the signal and so counts as a listener, which is enough to enable
        // the item. The block ends its life, and with it the connection, so the other direction
        // can be tested as well.
        QSignalSpy asked(designer.get(), &DesignerWindow::driverDetailsRequested);
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(asked.count(), 1);
    }
    // The listener gone (its end disconnects it under the signals' lock, which the
    // window must not ask for then), the item goes grey again.
    QTRY_VERIFY(!item->isEnabled());
}

void DesignerWindowTest::F3LabelsFollowTheBoxesInEveryView_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("group delay") << "View_Group_Delay";
    QTest::newRow("excursion") << "View_Excursion";
    QTest::newRow("impedance") << "View_Impedance";
    QTest::newRow("response") << "View_Response";
}

void DesignerWindowTest::F3LabelsFollowTheBoxesInEveryView() {
    QFETCH(QString, item);
    ExampleDesign(state);
    details = FullDetails();
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), item).trigger();
    const QString before = f3_text(*designer, 1)->text();
    // Box 1 made smaller and tuned higher, then Redraw All.
    Vb_text(*designer, 1)->setText("20");
    // Text set by code is committed when the focus leaves the field. Opening put the focus in box
    // 1's volume, so moving on to the tuning field is what brings the 20 into the state.
    fb_text(*designer, 1)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(state.Vb(1), 20.0f);
    fb_text(*designer, 1)->setText("45");
    Redraw(*designer)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(state.Vb(1), 20.0f);
    QTRY_COMPARE(state.fb(1), 45.0f);
    Redraw(*designer)->click();
    // Worked out afresh from the committed state, so the label is compared with the box as it is
    // now and not with a number that would hold for one view only.
    const auto response = core::EvaluateBox(state, 1, true);
    QVERIFY(response);
    QCOMPARE(f3_text(*designer, 1)->text(), QString::fromStdString(core::F3Caption(*response)));
    QVERIFY(f3_text(*designer, 1)->text() != before);
}

void DesignerWindowTest::CanvasRefusalFollowsTheDriver_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<float>("refusedQts");
    QTest::addColumn<float>("goodQts");
    // Qes 0.45 must exceed Qts for the impedance.
    QTest::newRow("impedance, Qes not above Qts") << "View_Impedance" << 0.5f << 0.4f;
    // The Response needs no driver details, but without a Qts it has no curve either, so it shows
    // a refusal of its own.
    QTest::newRow("response, no Qts") << "View_Response" << 0.0f << 0.4f;
}

void DesignerWindowTest::CanvasRefusalFollowsTheDriver() {
    QFETCH(QString, item);
    QFETCH(float, refusedQts);
    QFETCH(float, goodQts);
    ExampleDesign(state);
    details = FullDetails();
    state.Qts = refusedQts;
    QVERIFY(Open());
    // Qts joins the electrical and the mechanical Q in parallel and is therefore smaller than
    // either. With a Qes of 0.45, a Qts of 0.4 leaves a mechanical Q of 3.6, while 0.5 would need
    // a negative one, and the impedance is refused.
    testing::Control<QAction>(designer.get(), item).trigger();
    const QImage refused = Graph(*designer)->Image().copy();
    const auto expected = [&] {
        const graph::QuantityView view = graph::MakeQuantityView(designer->CurrentView(), state,
                                                                 details, designer->ChartedBoxes());
        const QImage& like = Graph(*designer)->Image();
        // Picks the drawers that belong to the current view, since the table holds both the
        // Response and another view.
        return designer->CurrentView() == core::Quantity::Level
                   ? ExpectedCanvas(like, state, designer->ChartedBoxes())
                   : ExpectedViewCanvas(like, view);
    };
    // A box edited meanwhile keeps the graph out of date.
    Vb_text(*designer, 4)->setText("21");
    QVERIFY(Redraw(*designer)->isEnabled());
    state.DataChanged = false;

    // The cause put right: the canvas draws the curves at once.
    state.Qts = goodQts;
    // The refusal on the canvas is no longer true, so it is replaced at once without waiting for
    // Redraw All. The edit in box 4 is still open, however, and the button has to stay enabled.
    designer->DriverChanged();
    QCOMPARE(Graph(*designer)->Image(), expected());
    QVERIFY(Graph(*designer)->Image() != refused);
    QVERIFY(Redraw(*designer)->isEnabled());
    QVERIFY(!state.DataChanged);
    // A change that keeps the canvas true leaves it as it is.
    const QImage drawn = Graph(*designer)->Image().copy();
    // The curves were drawn with the old Vas. A change of this kind leaves a usable graph on show
    // and waits for the user to redraw.
    state.Vas = 80;
    designer->DriverChanged();
    QCOMPARE(Graph(*designer)->Image(), drawn);
    // The cause back: the refusal comes back too.
    state.Qts = refusedQts;
    designer->DriverChanged();
    // Equal to the first refusal in each pixel, so no curve from the time between is left below
    // the note.
    QCOMPARE(Graph(*designer)->Image(), refused);
}

void DesignerWindowTest::ReferenceBoxesFollowTheDriver() {
    // Keele's and Dovan's panels are the driver's boxes: a new Qts in the main window
    // gives new ones at once, and the next redraw charts them.
    ExampleDesign(state);
    state.Vas = 100;
    QVERIFY(Open());
    QCOMPARE(Keele_Vb(*designer)->text(), QStringLiteral("Vb :   108.1"));
    QCOMPARE(Keele_fb(*designer)->text(), QStringLiteral("fb :   29.26"));
    QCOMPARE(Dovan_Vb(*designer)->text(), QStringLiteral("Vb :   280.6"));
    QCOMPARE(Dovan_fb(*designer)->text(), QStringLiteral("fb :   23.00"));
    const QImage before = Graph(*designer)->Image().copy();
    // The same driver committed again leaves the graph up to date.
    designer->DriverChanged();
    QVERIFY(!Redraw(*designer)->isEnabled());

    // A change undone before any redraw leaves nothing to redraw.
    state.Qts = 0.45f;
    // The window compares the driver with the one the graph was drawn for, and does not just note
    // that something changed. That is why going back to 0.4 makes the graph count as up to date
    // again.
    designer->DriverChanged();
    QVERIFY(Redraw(*designer)->isEnabled());
    state.Qts = 0.4f;
    designer->DriverChanged();
    QVERIFY(!Redraw(*designer)->isEnabled());
    // ... unless a box was edited meanwhile.
    state.Qts = 0.45f;
    designer->DriverChanged();
    // An edited box is a second reason for a redraw. Putting the driver back takes away the first
    // one only, so the button stays enabled.
    Vb_text(*designer, 4)->setText("21");
    state.Qts = 0.4f;
    designer->DriverChanged();
    QVERIFY(Redraw(*designer)->isEnabled());
    Vb_text(*designer, 4)->setText("20");
    QTest::mouseClick(Redraw(*designer), Qt::LeftButton);
    QVERIFY(!Redraw(*designer)->isEnabled());
    // Box 4 is back at 20 litres and the driver at its old values, so the redraw must give the
    // first picture again.
    QCOMPARE(Graph(*designer)->Image(), before);
    state.DataChanged = false;

    state.Qts = 0.45f;
    designer->DriverChanged();
    core::DesignState expected = state;
    // Works on a copy and writes the volumes and tunings of slots 5 and 6 into it. The designer
    // has to come to the same numbers in its own state and the same texts in its panels.
    const core::AlignmentTexts texts = core::ComputeAlignments(expected);
    QVERIFY(texts.keeleVb != "Vb :   108.1");
    QCOMPARE(Keele_Vb(*designer)->text(), QString::fromStdString(texts.keeleVb));
    QCOMPARE(Keele_fb(*designer)->text(), QString::fromStdString(texts.keeleFb));
    QCOMPARE(Dovan_Vb(*designer)->text(), QString::fromStdString(texts.dovanVb));
    QCOMPARE(Dovan_fb(*designer)->text(), QString::fromStdString(texts.dovanFb));
    QCOMPARE(state.Vb(core::KeeleBox), expected.Vb(core::KeeleBox));
    QCOMPARE(state.fb(core::DovanBox), expected.fb(core::DovanBox));
    // The graph itself waits for Redraw All, as for the user's boxes, which is offered.
    QCOMPARE(Graph(*designer)->Image(), before);
    QVERIFY(!state.DataChanged);
    QVERIFY(Redraw(*designer)->isEnabled());
    QTest::mouseClick(Redraw(*designer), Qt::LeftButton);
    QVERIFY(!Redraw(*designer)->isEnabled());
    QVERIFY(Graph(*designer)->Image() != before);
    // Drawn from the copy and not from the designer's state, so the expected curves do not depend
    // on what the designer stored.
    QCOMPARE(Graph(*designer)->Image(),
             ExpectedCanvas(Graph(*designer)->Image(), expected, designer->ChartedBoxes()));

    // A driver that cannot be used leaves the panels as they were.
    state.Qts = 0;
    // No alignment can be computed from a Qts of 0. The panels keep the last valid boxes instead
    // of showing zeros or an error.
    designer->DriverChanged();
    QCOMPARE(Keele_Vb(*designer)->text(), QString::fromStdString(texts.keeleVb));
}

void DesignerWindowTest::ViewTitleStandsOnTheCanvas() {
    // The worked design in the Excursion view: "Cone excursion at 2.83 V" at the top.
    ExampleDesign(state);
    details = FullDetails();
    QVERIFY(Open());
    testing::Control<QAction>(designer.get(), "View_Excursion").trigger();
    graph::QuantityView view = graph::MakeQuantityView(core::Quantity::Excursion, state, details,
                                                       designer->ChartedBoxes());
    QCOMPARE(QString::fromStdString(view.axis.title), QString("Cone excursion at 2.83 V"));
    const QImage& canvas = Graph(*designer)->Image();
    QCOMPARE(canvas, ExpectedViewCanvas(canvas, view));
    view.axis.title.clear();
    // The title belongs to the axis. Without it the picture must differ, which shows that it is
    // painted and not just stored in the view.
    QVERIFY(canvas != ExpectedViewCanvas(canvas, view));
    if (const QString shots = qEnvironmentVariable("VANTOR_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(designer->grab().save(QDir(shots).filePath("designer_excursion_title.png")));
    }
}

// Supplies main() with an application object for the widgets. The include after it brings in the
// code Qt's moc generates for this class, needed here because the class is declared in a source
// file and not in a header.
QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
