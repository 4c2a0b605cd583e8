#include "windows/designer/designer_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/alignment.h"
#include "core/graph_geometry.h"
#include "core/number_text.h"
#include "core/port.h"
#include "core/response.h"
#include "graph/graph_vocabulary.h"
#include "platform/after_first_paint.h"
#include "platform/design_events.h"
#include "platform/dropped_files.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"
#include "platform/ss_panel.h"
#include "windows/designer/tools_menu.h"
#include "windows/export/export_window.h"
#include "windows/filters/filter_texts.h"
#include "windows/measurement/measurement_window.h"

namespace vantor::windows {

namespace {

using platform::PlaceTwips;

const char* const ChartHelp = "Space Bar or Click to toggle charting this Box";
const char* const VolumeHelp = "Enter Box Volume in Litres. 1 cu ft = 28.31 Ltrs";
const char* const TuningHelp = "Enter Box tuning Frequency in Hertz";
const char* const RedrawHelp = "Space Bar or Click to Redraw all";
const char* const PortBoxHelp = "Choose Box to calculate the Port for";
const char* const DiameterHelp = "Enter Port Diameter in mm. 1 Inch = 25.4 mm";
const char* const HelpLineCaption = "Help_Line_Freq";
const char* const GraphHelp =
    "Response Graph of the charted Boxes. Drag a Box here to chart it, Tab to move on";

QString Indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The window's fonts with whole-pixel character advances, as the layout's captions
// were measured: the blanks of the frequency scale then put each number under its grid
// line, and the captions fit their controls.
QFont DesignerFont(bool bold) {
    QFont font = platform::ArialFont(9, bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Check boxes and option buttons keep their caption close to the indicator, so that
// "Keele's Alignment " and the port box numbers fit the widths of the layout. A caption
// that ends in a blank brings its own gap.
class CompactIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // The indicators and the gap grow and shrink with the layout.
        const double scale = widget != nullptr ? platform::LayoutScale(widget) : 1.0;
        const auto scaled = [scale](int pixels) {
            return std::max(1, static_cast<int>(std::lround(pixels * scale)));
        };
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) {
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            return button != nullptr && button->text().endsWith(QLatin1Char(' ')) ? 0 : scaled(3);
        }
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                return scale == 1.0 ? base : scaled(base);
            default:
                return base;
        }
    }
};

QLabel* CreateLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height) {
    return platform::MakeLabel(parent, name, caption, QRect(left, top, width, height));
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The refused-drop pointer shown while a panel is over a place that refuses it.
QPixmap NoDropPixmap() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(200, 0, 0), 3);
    painter.setPen(pen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    painter.drawLine(QPointF(9, 9), QPointF(23, 23));
    return pixmap;
}

int SourceSlotOf(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(QLatin1String(BoxPanelMimeType))) {
        return 0;
    }
    bool ok = false;
    const int slot = mime->data(QLatin1String(BoxPanelMimeType)).toInt(&ok);
    return ok && core::IsUserSlot(slot) ? slot : 0;
}

}  // namespace

QPixmap PanelDragPixmap(QWidget& panel) {
    const QPixmap picture = panel.grab();
    // Drawn at half opacity onto a clear picture: a compositing display shows the panel
    // see-through; without one the toolkit shapes the drag window from the picture.
    QPixmap pixmap(picture.size());
    pixmap.setDevicePixelRatio(picture.devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, picture);
    return pixmap;
}

DesignerWindow::DesignerWindow(core::DesignState& state, core::DriverDetails& details,
                               platform::Services& services, platform::DesignEvents& events,
                               QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      details_(details),
      services_(services),
      events_(events),
      client_(new QWidget(this)),
      indicatorStyle_(new CompactIndicatorStyle) {
    setObjectName(QStringLiteral("Freq_Graph"));
    setWindowTitle(QLatin1String(core::ProductName) + QStringLiteral(" - Frequency Response"));
    move(platform::twips(1275), platform::twips(1215));

    client_->setObjectName(QStringLiteral("Freq_Graph client"));
    platform::SetColours(client_, platform::SkyBlue(), Qt::black);
    {
        // Black text while enabled only: a disabled Redraw must look disabled, since it
        // tells the user that the graph is up to date.
        QPalette palette = client_->palette();
        const QPalette standard = QApplication::palette();
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
        }
        client_->setPalette(palette);
    }
    client_->setFont(DesignerFont(true));
    indicatorStyle_->setParent(this);
    setCentralWidget(client_);

    CreateMenu();
    CreateGraphArea(client_);
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        CreateUserPanel(client_, k);
    }
    CreateAlignmentPanel(client_, core::KeeleBox);
    CreateAlignmentPanel(client_, core::DovanBox);
    CreatePortCalculator(client_);
    CreateHelpLine(client_);
    SetTabOrder();
    ConnectHandlers();
    RegisterDropTargets();
    // A child of the client area, which it places again at every resize.
    auto* scaler = new DesignerScaler(client_);
    connect(scaler, &DesignerScaler::rescaled, this, &DesignerWindow::Rescaled);
    // The captions of the box panels stay inside their boxes at any factor.
    auto* fitter = new CaptionFitter(this);
    for (BoxPanel* panel : cabinet_) {
        fitter->WatchChildren(panel);
    }
    // Restored, the window takes the layout's own size (the client area it needs under
    // the menu bar); it is shown maximised.
    resize(platform::twips(DesignerScaler::LayoutWidth),
           platform::twips(DesignerScaler::LayoutHeight) + menuBar()->sizeHint().height());
    setWindowState(Qt::WindowMaximized);
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::CreateMenu() {
    Print_Cmd = menuBar()->addMenu(QStringLiteral("&Print"));
    Print_Cmd->setObjectName(QStringLiteral("Print_Cmd"));
    Print_Report = Print_Cmd->addAction(QStringLiteral("Report"));
    Print_Report->setObjectName(QStringLiteral("Print_Report"));
    connect(Print_Report, &QAction::triggered, this,
            [this] { emit printRequested(PrintKind::Report); });
    Print_Form = Print_Cmd->addAction(QStringLiteral("Form"));
    Print_Form->setObjectName(QStringLiteral("Print_Form"));
    connect(Print_Form, &QAction::triggered, this,
            [this] { emit printRequested(PrintKind::Form); });

    CreateViewMenu();

    // The design aids; a box they hand back goes into a user box as if typed there.
    auto* tools = new ToolsMenu(this, state_, &details_, services_, events_);
    menuBar()->addMenu(tools);
    connect(tools, &ToolsMenu::boxPutIn, this, &DesignerWindow::PutInBox);
    connect(tools, &ToolsMenu::boxChanged, this, &DesignerWindow::ShowChangedBox);
    connect(tools, &ToolsMenu::systemChanged, this, &DesignerWindow::ShowChangedSystem);
}

void DesignerWindow::CreateViewMenu() {
    struct ViewItem {
        core::Quantity quantity;
        const char* caption;
        const char* name;
    };
    // The radiator's excursion takes the "o" for its access key: every letter before it
    // is another item's, and a shared one would stop that item's key from choosing it.
    static constexpr std::array<ViewItem, 9> items{{
        {core::Quantity::Level, "&Response", "View_Response"},
        {core::Quantity::Phase, "&Phase", "View_Phase"},
        {core::Quantity::GroupDelay, "&Group Delay", "View_Group_Delay"},
        {core::Quantity::Excursion, "E&xcursion", "View_Excursion"},
        {core::Quantity::RadiatorExcursion, "Radiat&or Excursion", "View_Radiator_Excursion"},
        {core::Quantity::PortAirSpeed, "Port &Air Speed", "View_Port_Air_Speed"},
        {core::Quantity::ImpedanceMagnitude, "&Impedance", "View_Impedance"},
        {core::Quantity::Spl, "&SPL", "View_SPL"},
        {core::Quantity::MaxSpl, "&Max SPL", "View_Max_SPL"},
    }};
    View_Cmd = menuBar()->addMenu(QStringLiteral("&View"));
    View_Cmd->setObjectName(QStringLiteral("View_Cmd"));
    auto* group = new QActionGroup(View_Cmd);
    group->setExclusive(true);
    for (const ViewItem& item : items) {
        QAction* action = View_Cmd->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        action->setCheckable(true);
        action->setChecked(item.quantity == view_);
        group->addAction(action);
        const core::Quantity quantity = item.quantity;
        connect(action, &QAction::triggered, this, [this, quantity] { ShowView(quantity); });
        viewActions_[quantity] = action;
    }
    CreateMeasurementItems();
}

void DesignerWindow::CreateMeasurementItems() {
    View_Cmd->addSeparator();
    View_Export = View_Cmd->addAction(QStringLiteral("Expor&t…"));
    View_Export->setObjectName(QStringLiteral("View_Export"));
    connect(View_Export, &QAction::triggered, this, [this] { ShowExportForm(); });
    View_Load_Measurement = View_Cmd->addAction(QStringLiteral("&Load Measurement…"));
    View_Load_Measurement->setObjectName(QStringLiteral("View_Load_Measurement"));
    connect(View_Load_Measurement, &QAction::triggered, this, [this] { LoadMeasurement(); });
    View_Clear_Measurement = View_Cmd->addAction(QStringLiteral("&Clear Measurement"));
    View_Clear_Measurement->setObjectName(QStringLiteral("View_Clear_Measurement"));
    View_Clear_Measurement->setEnabled(false);
    connect(View_Clear_Measurement, &QAction::triggered, this, [this] { ClearMeasurement(); });

    View_Cmd->addSeparator();
    View_Driver_Details = View_Cmd->addAction(QStringLiteral("Driver &Details…"));
    View_Driver_Details->setObjectName(QStringLiteral("View_Driver_Details"));
    View_Driver_Details->setEnabled(false);
    connect(View_Driver_Details, &QAction::triggered, this,
            &DesignerWindow::driverDetailsRequested);
}

void DesignerWindow::connectNotify(const QMetaMethod& signal) {
    QMainWindow::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&DesignerWindow::driverDetailsRequested)) {
        View_Driver_Details->setEnabled(true);
    }
}

bool DesignerWindow::TakesSpeakerFiles() const {
    return isSignalConnected(QMetaMethod::fromSignal(&DesignerWindow::speakerFileDropped));
}

void DesignerWindow::disconnectNotify(const QMetaMethod& signal) {
    QMainWindow::disconnectNotify(signal);
    // Told with the signals' lock held (a receiver being destroyed disconnects under
    // it), so whether anything is still connected is asked once the disconnection is
    // over: asking here would wait for that lock for ever. Also told with an invalid
    // method for a disconnect of everything.
    platform::RunSoon(this, [this] {
        if (View_Driver_Details != nullptr &&
            !isSignalConnected(QMetaMethod::fromSignal(&DesignerWindow::driverDetailsRequested))) {
            View_Driver_Details->setEnabled(false);
        }
    });
}

void DesignerWindow::ShowExportForm() {
    if (exportForm_.isNull()) {
        exportForm_ = new ExportWindow(state_, details_, services_, events_, this);
    }
    // Showing it refreshes it; one already open is refreshed here.
    if (exportForm_->isVisible()) {
        exportForm_->Refresh();
    }
    exportForm_->show();
    exportForm_->raise();
    exportForm_->activateWindow();
}

MeasurementWindow& DesignerWindow::EnsureMeasurementForm() {
    if (measurementForm_.isNull()) {
        measurementForm_ = new MeasurementWindow(measurement_, state_, services_, events_, this);
        connect(measurementForm_, &MeasurementWindow::measurementChanged, this,
                &DesignerWindow::MeasurementChanged);
    }
    return *measurementForm_;
}

void DesignerWindow::LoadMeasurement() {
    MeasurementWindow& form = EnsureMeasurementForm();
    if (form.isVisible()) {
        form.Refresh();
    }
    form.show();
    form.raise();
    form.activateWindow();
    form.Load();
}

void DesignerWindow::ClearMeasurement() {
    if (measurementForm_.isNull()) {
        if (measurement_.Loaded()) {
            measurement_.Clear();
            MeasurementChanged();
        }
        return;
    }
    measurementForm_->ClearMeasurement();
}

void DesignerWindow::MeasurementChanged() {
    View_Clear_Measurement->setEnabled(measurement_.Loaded());
    RedrawAll();
}

void DesignerWindow::ShowView(core::Quantity quantity) {
    const auto it = viewActions_.find(quantity);
    if (it == viewActions_.end()) {
        return;
    }
    view_ = quantity;
    it->second->setChecked(true);
    RedrawAll();
}

void DesignerWindow::ReturnToResponseView() {
    view_ = core::Quantity::Level;
    viewActions_.at(view_)->setChecked(true);
    ShowLevelLabels(core::ResponseAxis());
    if (isVisible() && state_.VbFocusCount > 0) {
        RedrawAll();
    }
}

void DesignerWindow::KeepViewIfShowable() {
    // The view needs every one of its details, each one accepted.
    bool showable = core::MissingDetails(view_, details_).empty();
    for (core::DetailField field : core::NeededDetails(view_)) {
        showable = showable && !core::DetailRefusal(field, *details_.Field(field), 0.0);
    }
    if (!showable) {
        ReturnToResponseView();
    }
}

void DesignerWindow::ShowAlignments() {
    const core::AlignmentTexts alignments = core::ComputeAlignments(state_);
    Keele_Vb->setText(platform::FromStd(alignments.keeleVb));
    Keele_fb->setText(platform::FromStd(alignments.keeleFb));
    Dovan_Vb->setText(platform::FromStd(alignments.dovanVb));
    Dovan_fb->setText(platform::FromStd(alignments.dovanFb));
}

void DesignerWindow::DriverChanged() {
    if (!isVisible()) {
        return;
    }
    // The two reference boxes are the driver's own: while they are on view they follow
    // it (their curves and f3 at the next redraw, as the user's boxes). A driver that
    // cannot be used leaves them as they were; the canvas says why.
    if (core::CheckParameters(state_).AllUsable()) {
        ShowAlignments();
    }
    // Only a graph drawn in this opening is kept current.
    if (state_.VbFocusCount == 0) {
        return;
    }
    if (CanvasRefusal() == shownRefusal_) {
        // The curves on view are another driver's: Redraw All charts the new one. Back
        // to the driver drawn, it is not needed for that any more.
        const bool drawn = drawnDriver_ == std::array<float, 3>{state_.fs, state_.Qts, state_.Vas};
        if (!drawn && !Redraw->isEnabled()) {
            Redraw->setEnabled(true);
            redrawForDriverOnly_ = true;
        } else if (drawn && redrawForDriverOnly_) {
            if (Redraw->hasFocus()) {
                Graph->setFocus(Qt::OtherFocusReason);
            }
            Redraw->setEnabled(false);
            redrawForDriverOnly_ = false;
        }
        return;
    }
    RedrawKeepingOutOfDate();
}

QString DesignerWindow::CanvasRefusal() const {
    // Without the driver's fs and Qts no curve can be drawn: the canvas says why, before
    // anything else.
    QString note = NoResponseNote();
    if (!note.isEmpty() || view_ == core::Quantity::Level) {
        return note;
    }
    QString message = graph::MakeQuantityView(view_, state_, details_, ChartedBoxes()).message;
    const std::size_t missing = core::MissingDetails(view_, details_).size();
    if (!message.isEmpty() && missing > 0) {
        // The way to the missing details.
        message += missing == 1 ? QStringLiteral(": enter it in View > Driver Details…")
                                : QStringLiteral(": enter them in View > Driver Details…");
    }
    return message;
}

void DesignerWindow::ShowLevelLabels(const core::LevelAxis& axis) {
    const std::array<QString, 8> texts = graph::LevelLabelTexts(axis);
    const bool response = axis.quantity == core::Quantity::Level;
    for (std::size_t n = 0; n < texts.size(); ++n) {
        graph::TwipsBox box = graph::LevelLabelBoxes[n];
        if (!response) {
            // Same right edge, from the window's edge: room for "-180" or "1000".
            box.width += box.left;
            box.left = 0;
        }
        PlaceTwips(yAxis_[n], box.left, box.top, box.width, box.height);
        yAxis_[n]->setText(texts[n]);
    }
}

void DesignerWindow::CreateGraphArea(QWidget* client) {
    Graph_Title =
        CreateLabel(client, QStringLiteral("Graph_Title"), QString(), 720, 360, 8295, 255);

    const std::array<QString, 8> levels = graph::LevelLabelTexts(core::ResponseAxis());
    for (int n = 0; n <= 7; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const graph::TwipsBox& box = graph::LevelLabelBoxes[s];
        yAxis_[s] = CreateLabel(client, Indexed("Y_Axis", n), levels[s], box.left, box.top,
                                box.width, box.height);
    }
    for (QLabel* label : yAxis_) {
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }

    Graph = new GraphCanvas(client);
    Graph->setObjectName(QStringLiteral("Graph"));
    PlaceTwips(Graph, graph::CanvasBox.left, graph::CanvasBox.top, graph::CanvasBox.width,
               graph::CanvasBox.height);
    Graph->EnsureImage();

    const graph::TwipsBox& scale = graph::FrequencyScaleBox;
    X_Axis = new FrequencyScaleLabel(client);
    X_Axis->setObjectName(QStringLiteral("X_Axis"));
    X_Axis->setText(graph::WindowFrequencyScale());
    PlaceTwips(X_Axis, scale.left, scale.top, scale.width, scale.height);

    Redraw = new QPushButton(QStringLiteral("&Redraw All"), client);
    Redraw->setObjectName(QStringLiteral("Redraw"));
    PlaceTwips(Redraw, 360, 5040, 8895, 375);
    // Alt+R moves the focus to the button before it clicks, so a box value just typed is
    // committed before the graph is redrawn.
    platform::TakeFocusOnAccessKey(Redraw);
}

QLineEdit* DesignerWindow::CreateField(QWidget* parent, const QString& name, int left, int top,
                                       int width, int height) {
    // The field has no border of its own: an inset panel 30 twips around it frames it.
    QLineEdit* field =
        platform::MakeFramedField(parent, name, QString(), QRect(left, top, width, height)).field;
    platform::InstallNumericKeyFilter(field, services_);
    return field;
}

void DesignerWindow::CreateUserPanel(QWidget* client, int k) {
    static constexpr std::array<int, 4> lefts{480, 2760, 5040, 7320};
    const std::size_t s = Slot(k);
    const QColor colour = graph::SlotColour(k);

    auto* panel = new BoxPanel(client, k);
    panel->setObjectName(Indexed("Cabinet", k));
    PlaceTwips(panel, lefts[s], 5520, 1815, 1455);
    platform::SetColours(panel, platform::SkyBlue(), colour);
    connect(panel, &BoxPanel::pressed, this, [this, k](QPoint at) { StartPanelDrag(k, at); });
    cabinet_[s] = panel;

    auto* check = new QCheckBox(QStringLiteral("Box %1").arg(k), panel);
    check->setObjectName(Indexed("Draw_it", k));
    check->setStyle(indicatorStyle_);
    check->setLayoutDirection(Qt::RightToLeft);
    platform::SetColours(check, platform::SkyBlue(), colour);
    PlaceTwips(check, 240, 0, 855, 255);
    drawIt_[s] = check;

    QLabel* vbLabel =
        CreateLabel(panel, Indexed("Label2", k), QStringLiteral("Vb :"), 120, 360, 375, 255);
    vbText_[s] = CreateField(panel, Indexed("Vb_text", k), 600, 360, 615, 255);
    QLabel* litres =
        CreateLabel(panel, Indexed("Label1", k), QStringLiteral("Ltrs"), 1320, 360, 375, 255);
    QLabel* fbLabel =
        CreateLabel(panel, Indexed("Label3", k), QStringLiteral("fb :"), 120, 720, 255, 255);
    fbText_[s] = CreateField(panel, Indexed("fb_text", k), 600, 720, 615, 255);
    QLabel* hertz =
        CreateLabel(panel, Indexed("Label4", k), QStringLiteral("Hz"), 1320, 720, 255, 255);
    f3Text_[s] = CreateLabel(panel, Indexed("f3_text", k), QLatin1String(core::F3InitialCaption),
                             120, 1080, 1215, 255);
    // The panel's colour names the slot; its labels are written in black.
    for (QLabel* label : {vbLabel, litres, fbLabel, hertz, f3Text_[s]}) {
        SetTextColour(label, Qt::black);
    }
}

void DesignerWindow::CreateAlignmentPanel(QWidget* client, int slot) {
    const bool keele = slot == core::KeeleBox;
    const std::size_t s = Slot(slot);

    auto* panel = new BoxPanel(client, slot);
    panel->setObjectName(Indexed("Cabinet", slot));
    PlaceTwips(panel, keele ? 480 : 5040, 7200, 4095, 615);
    platform::SetColours(panel, platform::SkyBlue(), Qt::black);
    cabinet_[s] = panel;

    auto* check = new QCheckBox(
        keele ? QStringLiteral("Keele's Alignment ") : QStringLiteral("Dovan's Alignment "), panel);
    check->setObjectName(Indexed("Draw_it", slot));
    check->setStyle(indicatorStyle_);
    check->setLayoutDirection(Qt::RightToLeft);
    platform::SetColours(check, platform::SkyBlue(), Qt::black);
    PlaceTwips(check, 240, 0, keele ? 1815 : 1935, 255);
    drawIt_[s] = check;

    QLabel* vb = CreateLabel(panel, QLatin1String(keele ? "Keele_Vb" : "Dovan_Vb"),
                             QStringLiteral("Vb :"), 120, 300, 975, 255);
    CreateLabel(panel, Indexed("Label1", slot), QStringLiteral("Ltrs"), 1080, 300, 375, 255);
    QLabel* fb = CreateLabel(panel, QLatin1String(keele ? "Keele_fb" : "Dovan_fb"),
                             QStringLiteral("fb :"), 1560, 300, 855, 255);
    CreateLabel(panel, Indexed("Label4", slot), QStringLiteral("Hz"), 2520, 300, 255, 255);
    f3Text_[s] = CreateLabel(panel, Indexed("f3_text", slot), QLatin1String(core::F3InitialCaption),
                             2880, 300, 1095, 255);
    if (keele) {
        Keele_Vb = vb;
        Keele_fb = fb;
    } else {
        Dovan_Vb = vb;
        Dovan_fb = fb;
    }
}

void DesignerWindow::CreatePortCalculator(QWidget* client) {
    Port_Calculator = new QGroupBox(QStringLiteral("Port Calculator"), client);
    Port_Calculator->setObjectName(QStringLiteral("Port_Calculator"));
    PlaceTwips(Port_Calculator, 9600, 4980, 1980, 2835);

    Frame1 = new QGroupBox(QStringLiteral("Box"), Port_Calculator);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(Frame1, 60, 300, 1875, 555);

    static constexpr std::array<int, 4> lefts{60, 540, 1020, 1440};
    // &H00BBGGRR&
    static constexpr std::array<std::uint32_t, 4> colours{0x000000, 0x0000FF, 0xC00000, 0xC000C0};
    boxGroup_ = new QButtonGroup(this);
    boxGroup_->setExclusive(true);
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        const std::size_t s = Slot(k);
        auto* option = new QRadioButton(QString::number(k), Frame1);
        option->setObjectName(Indexed("Box", k));
        option->setStyle(indicatorStyle_);
        SetTextColour(option, platform::FromBgr(colours[s]));
        PlaceTwips(option, lefts[s], 240, 375, 255);
        boxGroup_->addButton(option, k);
        box_[s] = option;
    }

    Repeat_data =
        CreateLabel(Port_Calculator, QStringLiteral("Repeat_data"), QString(), 40, 960, 1815, 255);
    CreateLabel(Port_Calculator, QStringLiteral("Label5"), QStringLiteral("Port Dia in mm"), 120,
                1300, 1575, 200);

    Port_Dia_text = new DiameterBox(Port_Calculator);
    Port_Dia_text->setObjectName(QStringLiteral("Port_Dia_text"));
    Port_Dia_text->setInsertPolicy(QComboBox::NoInsert);
    Port_Dia_text->setMaxVisibleItems(18);
    platform::SetColours(Port_Dia_text, platform::Cyan(), Qt::black);
    platform::SetColours(Port_Dia_text->lineEdit(), platform::Cyan(), Qt::black);
    PlaceTwips(Port_Dia_text, 120, 1560, 1575, 330);
    platform::InstallNumericKeyFilter(Port_Dia_text->lineEdit(), services_);

    Port_length_text = CreateLabel(Port_Calculator, QStringLiteral("Port_length_text"), QString(),
                                   120, 2040, 1575, 255);
}

void DesignerWindow::CreateHelpLine(QWidget* client) {
    Help_Line_Freq = CreateLabel(client, QStringLiteral("Help_Line_Freq"),
                                 QLatin1String(HelpLineCaption), 360, 8040, 1335, 225);
    Help_Line_Freq->setFont(DesignerFont(false));
}

void DesignerWindow::SetTabOrder() {
    std::vector<QWidget*> order{Graph, Redraw};
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        order.push_back(Draw_it(k));
        order.push_back(Vb_text(k));
        order.push_back(fb_text(k));
    }
    order.push_back(Draw_it(core::KeeleBox));
    order.push_back(Draw_it(core::DovanBox));
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        order.push_back(Box(k));
    }
    order.push_back(Port_Dia_text);
    for (std::size_t n = 1; n < order.size(); ++n) {
        QWidget::setTabOrder(order[n - 1], order[n]);
    }
}

void DesignerWindow::ConnectHandlers() {
    platform::FocusEvents& focus = services_.Focus();

    for (int i = core::FirstSlot; i <= core::LastSlot; ++i) {
        connect(Draw_it(i), &QCheckBox::toggled, this, [this, i](bool) { ChartClicked(i); });
        focus.OnGainFocus(Draw_it(i), [this] { ShowHelp(QLatin1String(ChartHelp)); });
        focus.OnLoseFocus(Draw_it(i), [this, i] {
            state_.BoxShown(i) = static_cast<std::int16_t>(Draw_it(i)->isChecked() ? 1 : 0);
        });
    }

    for (int k = 1; k <= core::LastUserSlot; ++k) {
        for (QLineEdit* field : {Vb_text(k), fb_text(k)}) {
            // An edit only marks the graph out of date; nothing is recalculated.
            connect(field, &QLineEdit::textChanged, this, [this] {
                Redraw->setEnabled(true);
                redrawForDriverOnly_ = false;
                state_.DataChanged = true;
            });
            field->installEventFilter(this);
        }
        focus.OnGainFocus(Vb_text(k), [this, k] { VolumeGainsFocus(k); });
        focus.OnLoseFocus(Vb_text(k), [this, k] {
            if (!RefuseTyped(k, core::BoxParameter::Vb)) {
                CommitVolume(k);
            }
        });
        focus.OnGainFocus(fb_text(k), [this] { ShowHelp(QLatin1String(TuningHelp)); });
        focus.OnLoseFocus(fb_text(k), [this, k] {
            if (!RefuseTyped(k, core::BoxParameter::Fb)) {
                CommitTuning(k);
            }
        });
    }
    // The panels mark the boxes that are neither closed nor vented.
    connect(&events_, &platform::DesignEvents::DesignChanged, this, [this] {
        for (int k = 1; k <= core::LastUserSlot; ++k) {
            Cabinet(k)->ShowType(state_.EnclosureOf(k));
        }
    });

    focus.OnGainFocus(Graph, [this] { ShowHelp(QLatin1String(GraphHelp)); });

    connect(Redraw, &QPushButton::clicked, this, [this] { RedrawAll(); });
    focus.OnGainFocus(Redraw, [this] { ShowHelp(QLatin1String(RedrawHelp)); });

    for (int k = 1; k <= core::LastUserSlot; ++k) {
        connect(Box(k), &QRadioButton::toggled, this, [this, k](bool on) {
            if (!on) {
                return;
            }
            state_.PortBox = static_cast<std::int16_t>(k);
            CalculatePort();
            state_.DataChanged = true;
        });
        focus.OnGainFocus(Box(k), [this] { ShowHelp(QLatin1String(PortBoxHelp)); });
    }

    connect(Port_Dia_text, &QComboBox::editTextChanged, this, [this] { CalculatePort(); });
    connect(Port_Dia_text, &QComboBox::activated, this, [this] { CalculatePort(); });
    focus.OnGainFocus(Port_Dia_text, [this] { ShowHelp(QLatin1String(DiameterHelp)); });
    focus.OnGainFocus(Port_Dia_text->lineEdit(), [this] { ShowHelp(QLatin1String(DiameterHelp)); });
}

void DesignerWindow::RegisterDropTargets() {
    dropTargets_[client_] = {DropKind::Background, 0};
    for (int i = core::FirstSlot; i <= core::LastSlot; ++i) {
        dropTargets_[Cabinet(i)] = {
            core::IsUserSlot(i) ? DropKind::UserPanel : DropKind::AlignmentPanel, i};
    }
    dropTargets_[Graph] = {DropKind::Graph, 0};
    dropTargets_[X_Axis] = {DropKind::X_Axis, 0};
    for (QWidget* port :
         std::initializer_list<QWidget*>{Repeat_data, Port_Calculator, Box(1), Box(2), Box(3),
                                         Box(4), Port_Dia_text, Port_Dia_text->lineEdit()}) {
        dropTargets_[port] = {DropKind::PortControl, 0};
    }

    // Every control takes the drag events: a control that is no target must swallow the
    // drop, which would otherwise pass on to the panel or window behind it. Foreign data
    // (text dragged from elsewhere) is refused everywhere, so no field takes a dropped
    // text around its key filter.
    client_->setAcceptDrops(true);
    client_->installEventFilter(this);
    for (QWidget* widget : client_->findChildren<QWidget*>()) {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }
}

DropTarget DesignerWindow::DropTargetOf(const QWidget* widget) const {
    const auto it = dropTargets_.find(widget);
    return it == dropTargets_.end() ? DropTarget{} : it->second;
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            if (watched->isWidgetType()) {
                return HandleDragEvent(static_cast<QWidget*>(watched), event);
            }
            break;
        case QEvent::KeyPress:
            if (watched == Port_Dia_text && HandleDiameterKey(static_cast<QKeyEvent*>(event))) {
                return true;
            }
            NoteEnterPressed(watched, *static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            HandleEnterInBoxField(watched, *static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool DesignerWindow::HandleDiameterKey(QKeyEvent* key) {
    // The editable combo box keeps the focus itself and hands typed characters straight
    // to its text field, past that field's key filter: deliver them to the field as an
    // event, so that the filter sees them.
    if (forwardingKey_) {
        return false;
    }
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return false;
        default:
            break;
    }
    // Shift+Insert pastes without a character of its own: it goes to the field's filter
    // too, which refuses every paste.
    if (key->text().isEmpty() && !key->matches(QKeySequence::Paste)) {
        return false;
    }
    forwardingKey_ = true;
    QCoreApplication::sendEvent(Port_Dia_text->lineEdit(), key);
    forwardingKey_ = false;
    return true;
}

namespace {

bool IsEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

void DesignerWindow::NoteEnterPressed(const QObject* watched, const QKeyEvent& key) {
    if (!IsEnterKey(key)) {
        return;
    }
    // The press reaches the panels and the client area too, once the field lets it pass.
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        if (watched == Vb_text(k) || watched == fb_text(k)) {
            enterPressedIn_ = watched;
        }
    }
}

void DesignerWindow::HandleEnterInBoxField(const QObject* watched, const QKeyEvent& key) {
    // Enter in a box field commits it and recalculates the port, without a redraw. The
    // release of an Enter pressed elsewhere (the file dialog it closed) does nothing.
    if (!IsEnterKey(key) || key.isAutoRepeat()) {
        return;
    }
    const bool pressedHere = enterPressedIn_ == watched;
    enterPressedIn_ = nullptr;
    if (!pressedHere) {
        return;
    }
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        if (watched == Vb_text(k) && !RefuseTyped(k, core::BoxParameter::Vb)) {
            CommitVolume(k);
            CalculatePort();
        } else if (watched == fb_text(k) && !RefuseTyped(k, core::BoxParameter::Fb)) {
            CommitTuning(k);
            CalculatePort();
        }
    }
}

DropTarget DesignerWindow::DropTargetAt(QWidget* receiver, QPoint position) const {
    // Qt hands the drag events of a disabled control (a greyed-out Redraw) to its parent;
    // the drop still belongs to the control under the pointer.
    QWidget* under = receiver->childAt(position);
    for (QWidget* w = under; w != nullptr && w != receiver; w = w->parentWidget()) {
        if (!w->isEnabled()) {
            return DropTargetOf(under);
        }
    }
    return DropTargetOf(receiver);
}

bool DesignerWindow::HandleDragEvent(QWidget* widget, QEvent* event) {
    DropTarget target;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop) {
        target = DropTargetAt(widget, static_cast<QDropEvent*>(event)->position().toPoint());
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            const int source = SourceSlotOf(move->mimeData());
            if (source == 0 && TakesSpeakerFiles() &&
                !platform::DroppedSpeakerFile(move->mimeData()).empty()) {
                // A speaker file from a file manager: taken anywhere in the window.
                move->setDropAction(Qt::CopyAction);
                move->accept();
                return true;
            }
            if (source == 0) {
                move->ignore();
                return true;
            }
            // Every control takes a dragged panel, so that it does not pass on to the
            // panel or window behind it; one without a drop rule leaves the pointer as is.
            DragOverPanel(source, target);
            // The drop is taken everywhere it has a rule; the refused-drop pointer shows
            // through the link action's cursor.
            const bool refused = platform::GetPointer(Cabinet(source)) == platform::Pointer::NoDrop;
            move->setDropAction(refused ? Qt::LinkAction : Qt::MoveAction);
            move->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const int source = SourceSlotOf(drop->mimeData());
            const std::string speakerFile =
                source == 0 ? platform::DroppedSpeakerFile(drop->mimeData()) : std::string();
            if (!speakerFile.empty() && TakesSpeakerFiles()) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                // The file manager waits until the drop has ended: the file opens after.
                platform::OpenAfterTheDrop(this, speakerFile, [this](const std::string& path) {
                    emit speakerFileDropped(path);
                });
                return true;
            }
            if (source == 0) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            DropPanel(source, target);
            return true;
        }
        default:
            return true;
    }
}

void DesignerWindow::DragOverPanel(int sourceSlot, const DropTarget& target) {
    QWidget* panel = Cabinet(sourceSlot);
    switch (target.kind) {
        case DropKind::Background:
        case DropKind::AlignmentPanel:
        case DropKind::X_Axis:
            platform::SetPointer(panel, platform::Pointer::NoDrop);
            break;
        case DropKind::UserPanel:
        case DropKind::Graph:
            platform::SetPointer(panel, platform::Pointer::Default);
            break;
        case DropKind::PortControl:
        case DropKind::Ignored:
            break;
    }
}

void DesignerWindow::DropPanel(int sourceSlot, const DropTarget& target) {
    if (!core::IsUserSlot(sourceSlot)) {
        return;
    }
    QWidget* panel = Cabinet(sourceSlot);
    switch (target.kind) {
        case DropKind::Ignored:
            return;
        case DropKind::UserPanel:
            if (core::IsUserSlot(target.slot)) {
                SwapSlots(sourceSlot, target.slot);
            }
            return;
        case DropKind::Graph:
            platform::SetPointer(panel, platform::Pointer::Default);
            if (Draw_it(sourceSlot)->isChecked()) {
                services_.beep();
                return;
            }
            redrawDeferred_ = true;
            Draw_it(sourceSlot)->setChecked(true);
            redrawDeferred_ = false;
            RedrawAll();
            return;
        case DropKind::AlignmentPanel:
        case DropKind::Background:
        case DropKind::X_Axis:
        case DropKind::PortControl:
            platform::SetPointer(panel, platform::Pointer::Default);
            services_.beep();
            return;
    }
}

void DesignerWindow::SwapSlots(int source, int target) {
    // Exchange what the two panels show; the text changes and clicks run their handlers
    // (the redraw they would ask for is the one below).
    redrawDeferred_ = true;
    const QString targetVb = Vb_text(target)->text();
    const QString targetFb = fb_text(target)->text();
    const bool targetChecked = Draw_it(target)->isChecked();
    const QString targetF3 = f3_text(target)->text();
    Vb_text(target)->setText(Vb_text(source)->text());
    fb_text(target)->setText(fb_text(source)->text());
    Draw_it(target)->setChecked(Draw_it(source)->isChecked());
    f3_text(target)->setText(f3_text(source)->text());
    Vb_text(source)->setText(targetVb);
    fb_text(source)->setText(targetFb);
    Draw_it(source)->setChecked(targetChecked);
    f3_text(source)->setText(targetF3);
    redrawDeferred_ = false;
    // The box's type goes with its volume and tuning.
    const bool typesDiffer = state_.TypeOf(target) != state_.TypeOf(source);
    std::swap(state_.TypeOf(target), state_.TypeOf(source));

    for (int slot : {target, source}) {
        CommitVolume(slot);
        CommitTuning(slot);
        state_.BoxShown(slot) = static_cast<std::int16_t>(Draw_it(slot)->isChecked() ? 1 : 0);
    }
    if (typesDiffer) {
        emit events_.DesignChanged();
    }
    RedrawAll();
    CalculatePort();
    Vb_text(target)->setCursorPosition(static_cast<int>(Vb_text(target)->text().size()));
    Vb_text(target)->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::StartPanelDrag(int slot, QPoint hotSpot) {
    if (isSignalConnected(QMetaMethod::fromSignal(&DesignerWindow::dragStarted))) {
        emit dragStarted(slot);
        return;
    }
    BoxPanel* panel = Cabinet(slot);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(BoxPanelMimeType), QByteArray::number(slot));
    auto* drag = new QDrag(panel);
    drag->setMimeData(mime);
    drag->setPixmap(PanelDragPixmap(*panel));
    drag->setHotSpot(hotSpot);
    drag->setDragCursor(NoDropPixmap(), Qt::LinkAction);
    drag->exec(Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    // A drag that ended on a control without a drop rule leaves no refused pointer behind.
    platform::SetPointer(panel, platform::Pointer::Default);
}

void DesignerWindow::ShowHelp(const QString& text) {
    Help_Line_Freq->setText(text);
    Help_Line_Freq->resize(Help_Line_Freq->sizeHint().width(), Help_Line_Freq->height());
}

void DesignerWindow::Rescaled(bool factorChanged) {
    if (Help_Line_Freq->text() != QLatin1String(HelpLineCaption)) {
        ShowHelp(Help_Line_Freq->text());
    }
    if (!factorChanged) {
        return;
    }
    Graph->EnsureImage();
    // Until the first draw of this opening the canvas stays empty; that draw comes with
    // the first focus of Vb_text(1).
    if (state_.VbFocusCount == 0) {
        return;
    }
    // The picture is drawn again at the new size.
    RedrawKeepingOutOfDate();
}

void DesignerWindow::RedrawKeepingOutOfDate() {
    // The boxes' values stay as out of date as they were: Redraw remains available, and
    // keeps the focus if it had it.
    const bool outOfDate = Redraw->isEnabled() && !redrawForDriverOnly_;
    const bool redrawFocused = Redraw->hasFocus();
    RedrawAll();
    if (outOfDate) {
        Redraw->setEnabled(true);
        if (redrawFocused) {
            Redraw->setFocus(Qt::OtherFocusReason);
        }
    }
}

void DesignerWindow::ChartClicked(int slot) {
    ShowHelp(QLatin1String(ChartHelp));
    state_.BoxShown(slot) = static_cast<std::int16_t>(Draw_it(slot)->isChecked() ? 1 : 0);
    state_.DataChanged = true;
    if (state_.VbFocusCount > 0 && !redrawDeferred_) {
        RedrawAll();
    }
}

void DesignerWindow::VolumeGainsFocus(int k) {
    ShowHelp(QLatin1String(VolumeHelp));
    // The first focus of box 1's volume after the designer opened draws the graph (a
    // redraw leaves DataChanged as it is).
    if (k == 1 && Redraw->isEnabled() && state_.VbFocusCount == 0) {
        RedrawAll();
    }
    core::CountVbFocus(state_);
}

void DesignerWindow::CommitVolume(int k) {
    StoreBoxValue(state_.Vb(k), platform::CommitNumericField(Vb_text(k)));
}

void DesignerWindow::CommitTuning(int k) {
    StoreBoxValue(state_.fb(k), platform::CommitNumericField(fb_text(k)));
}

void DesignerWindow::StoreBoxValue(float& stored, double committed) {
    const float value = core::StoreSingle(committed);
    if (value != stored) {
        stored = value;
        // The tool windows that show a box follow it.
        emit events_.DesignChanged();
    }
}

void DesignerWindow::ShowGraphTitle(const QString& graphTitle) {
    Graph_Title->setText(graphTitle);
}

void DesignerWindow::ShowDesign(const QString& graphTitle, platform::BusyPointer& busy) {
    const bool changed = state_.DataChanged;
    // Reset first, so that the check boxes set below do not redraw.
    state_.VbFocusCount = 0;

    setWindowTitle(QLatin1String(core::ProductName) + QStringLiteral(" - Frequency Response"));
    Graph_Title->setText(graphTitle);

    for (int k = 1; k <= core::LastUserSlot; ++k) {
        Vb_text(k)->setText(platform::FromStd(core::PlainSingle(state_.Vb(k), false)));
        fb_text(k)->setText(platform::FromStd(core::PlainSingle(state_.fb(k), false)));
        Draw_it(k)->setChecked(state_.BoxShown(k) != 0);
    }
    Draw_it(core::KeeleBox)->setChecked(state_.BoxShown(core::KeeleBox) != 0);
    Draw_it(core::DovanBox)->setChecked(state_.BoxShown(core::DovanBox) != 0);

    ShowAlignments();

    // The diameter list is filled once. Filling it must not pass its first item through
    // the change handler, which would overwrite the saved diameter text.
    const QString diameter = platform::FromStd(state_.PortDiameterText);
    if (Port_Dia_text->count() < 2) {
        const QSignalBlocker blocker(Port_Dia_text);
        for (const char* item : core::PortDiameterList()) {
            Port_Dia_text->addItem(QLatin1String(item));
        }
    }
    Port_Dia_text->setEditText(diameter);

    if (core::IsUserSlot(state_.PortBox)) {
        Box(state_.PortBox)->setChecked(true);
    } else {
        ClearPortBoxes();
    }

    // A minimised designer is out of sight as much as a hidden one: it comes back
    // maximised, as it is first shown.
    const bool minimised = (windowState() & Qt::WindowMinimized) != 0;
    if (!isVisible() || minimised) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    Graph->EnsureImage();

    update();
    busy.Restore();
    platform::SetPointer(this, platform::Pointer::Default);
    Redraw->setEnabled(true);
    redrawForDriverOnly_ = false;

    QLineEdit* volume = Vb_text(1);
    volume->setCursorPosition(static_cast<int>(volume->text().size()));
    show();
    raise();
    activateWindow();
    volume->setFocus(Qt::OtherFocusReason);

    state_.DataChanged = changed;
    // The alignment boxes are the driver's now.
    emit events_.DesignChanged();
}

void DesignerWindow::ShowLoadedBoxes(const files::SpeakerFile& file) {
    for (int box = 1; box <= files::UserBoxes; ++box) {
        Vb_text(box)->setText(platform::FromStd(file.Box(box).vbText));
        fb_text(box)->setText(platform::FromStd(file.Box(box).fbText));
    }
    if (const int portBox = file.PortBoxChoice(); core::IsUserSlot(portBox)) {
        Box(portBox)->setChecked(true);
    }
    // Choosing the port box recalculated the port with the diameter the combo box still
    // showed; the file's diameter takes over now, and its change handler recalculates.
    state_.PortDiameterText = file.portDiameterText;
    Port_Dia_text->setEditText(platform::FromStd(state_.PortDiameterText));
}

void DesignerWindow::PutInBox(int slot, float vb, float fb) {
    if (!core::IsUserSlot(slot)) {
        return;
    }
    // The aids give closed and vented boxes: the box becomes one (its other type's
    // settings stay for a later switch back), before the commits, which check a radiator
    // box's tuning.
    const bool typeChanged = state_.TypeOf(slot).type != core::EnclosureType::Standard;
    state_.TypeOf(slot).type = core::EnclosureType::Standard;
    // The texts go through the fields' commit, as a typed value does when the user
    // leaves the field: the field shows the normal form and the design state holds it.
    Vb_text(slot)->setText(platform::FromStd(core::PlainSingle(vb, false)));
    CommitVolume(slot);
    fb_text(slot)->setText(platform::FromStd(core::PlainSingle(fb, false)));
    CommitTuning(slot);
    // Charting the box asks for a redraw; the one below serves both.
    redrawDeferred_ = true;
    Draw_it(slot)->setChecked(true);
    redrawDeferred_ = false;
    state_.BoxShown(slot) = 1;
    RedrawAll();
    state_.DataChanged = true;
    // The panel's mark and the open windows follow the type even when Vb and fb stay.
    if (typeChanged) {
        emit events_.DesignChanged();
    }
}

void DesignerWindow::ShowChangedBox(int slot) {
    if (!core::IsUserSlot(slot)) {
        return;
    }
    Vb_text(slot)->setText(platform::FromStd(core::PlainSingle(state_.Vb(slot), false)));
    CommitVolume(slot);
    fb_text(slot)->setText(platform::FromStd(core::PlainSingle(state_.fb(slot), false)));
    CommitTuning(slot);
    RedrawAll();
    state_.DataChanged = true;
    emit events_.DesignChanged();
}

void DesignerWindow::ShowChangedSystem(bool driveLevel) {
    // The reference boxes are the combined driver's: they follow the number of drivers.
    if (core::CheckParameters(state_).AllUsable()) {
        ShowAlignments();
    }
    RedrawAll();
    state_.DataChanged = true;
    if (driveLevel) {
        emit events_.DetailsChanged();
    } else {
        emit events_.DesignChanged();
    }
}

bool DesignerWindow::RefuseTyped(int k, core::BoxParameter parameter) {
    QLineEdit* field = parameter == core::BoxParameter::Vb ? Vb_text(k) : fb_text(k);
    // The focus stays in the designer: a refused value keeps it in its field.
    QWidget* next = services_.Focus().Current();
    return RefuseTypedBoxValue(this, services_, state_, k, parameter, field,
                               next != nullptr && next->window() == this);
}

graph::ChartFlags DesignerWindow::ChartedBoxes() const {
    graph::ChartFlags flags;
    for (int i = core::FirstSlot; i <= core::LastSlot; ++i) {
        flags.Set(i, Draw_it(i)->isChecked());
    }
    return flags;
}

void DesignerWindow::ApplyF3Captions(const graph::F3Captions& captions) {
    for (int i = core::FirstSlot; i <= core::LastSlot; ++i) {
        if (const std::optional<std::string>& caption = captions.Caption(i)) {
            f3_text(i)->setText(platform::FromStd(*caption));
        }
    }
}

QString DesignerWindow::CanvasNote() const {
    // The impedance is the drivers' own: the chain in front of them does not enter it.
    if (view_ == core::Quantity::ImpedanceMagnitude || view_ == core::Quantity::ImpedancePhase) {
        return QString();
    }
    return platform::FromStd(ChainNote(state_.system.filters));
}

void DesignerWindow::DrawChainNote(QPainter& painter) const {
    const QString note = CanvasNote();
    if (note.isEmpty()) {
        return;
    }
    // In small text in the frame's top left corner, left of the view's title and above the
    // curves' usual area: a chain that acts nearly always takes the lowest frequencies
    // down (a high-pass) or shapes them, so the corner stays clear of them. Drawn on the
    // canvas itself, it moves no control.
    painter.save();
    painter.resetTransform();
    QFont font = platform::ArialFont(7, false);
    painter.setFont(Graph->PaintFont(font));
    const QTransform toPixels = Graph->DrawingTransform();
    const QPointF at = toPixels.map(QPointF(60.0, 45.0));
    const QRectF room(at, QSizeF(toPixels.m11() * core::FrameWidth * 0.3, toPixels.m22() * 300.0));
    QRectF box =
        painter.fontMetrics().boundingRect(room.toRect(), Qt::AlignLeft | Qt::AlignTop, note);
    painter.fillRect(box.adjusted(-2, -1, 2, 1), graph::GraphBackground());
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, note);
    painter.restore();
}

void DesignerWindow::RedrawAll() {
    platform::BusyPointer busy({this});
    Graph->EnsureImage();
    // The other views draw limit captions and messages where the Response's erase does
    // not reach; a clean canvas under the erase keeps each view's picture its own.
    Graph->Image().fill(graph::GraphBackground());
    graph::F3Captions captions;
    {
        QPainter painter(&Graph->Image());
        painter.setTransform(Graph->DrawingTransform());
        graph::EraseScreenGraph(painter);
        // Without the driver's fs and Qts no curve can be drawn: the canvas says why,
        // rather than showing an empty grid.
        const QString note = NoResponseNote();
        shownRefusal_ = CanvasRefusal();
        const graph::MeasurementLayer layer = measurement_.Layer(state_);
        if (view_ == core::Quantity::Level) {
            graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
            captions =
                graph::DrawCurves(painter, graph::Target::Screen, state_, ChartedBoxes(), 0, 0);
            // A measured response over the curves, or where a measured impedance shows.
            if (layer.measurement != nullptr) {
                graph::DrawMeasurementLayer(
                    painter, graph::Target::Screen,
                    graph::MakeQuantityView(view_, state_, details_, ChartedBoxes()), layer, 0, 0);
            }
            ShowLevelLabels(core::ResponseAxis());
        } else {
            graph::QuantityView view = graph::FitViewToMeasurement(
                graph::MakeQuantityView(view_, state_, details_, ChartedBoxes()), layer, details_);
            // The missing fs or Qts is the first thing to put right; a missing detail
            // comes with the way to it.
            view.message = note.isEmpty() ? shownRefusal_ : QString();
            graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
            captions = graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
            graph::DrawMeasurementLayer(painter, graph::Target::Screen, view, layer, 0, 0);
            ShowLevelLabels(view.axis);
        }
        if (!note.isEmpty()) {
            painter.resetTransform();
            painter.setFont(Graph->PaintFont(DesignerFont(true)));
            const QRect canvas(QPoint(0, 0), Graph->PaintSize());
            QRect box = painter.fontMetrics().boundingRect(canvas, Qt::AlignCenter, note);
            box.adjust(-6, -3, 6, 3);
            painter.fillRect(box, graph::GraphBackground());
            painter.setPen(Qt::black);
            painter.drawText(canvas, Qt::AlignCenter, note);
        }
        DrawChainNote(painter);
    }
    Graph->update();
    ApplyF3Captions(captions);
    // The offset follows the model the curve was just matched to.
    if (!measurementForm_.isNull()) {
        measurementForm_->ShowOffset();
    }

    // A redraw never marks the design changed.
    ShowPortCalculation();

    busy.Restore();
    // A disabled button cannot keep the focus; left to itself Qt would pass it on to the
    // next control (the first chart box), whose help would show and which a second
    // press of the space bar would toggle. The canvas takes it instead and does nothing.
    if (Redraw->hasFocus()) {
        Graph->setFocus(Qt::OtherFocusReason);
    }
    Redraw->setEnabled(false);
    redrawForDriverOnly_ = false;
    drawnDriver_ = {state_.fs, state_.Qts, state_.Vas};
}

QString DesignerWindow::NoResponseNote() const {
    const bool fsMissing = !(state_.fs > 0.0f);
    const bool qtsMissing = !(state_.Qts > 0.0f);
    if (fsMissing && qtsMissing) {
        return QStringLiteral("fs and Qts must be above 0 to draw the responses");
    }
    if (fsMissing) {
        return QStringLiteral("fs must be above 0 to draw the responses");
    }
    if (qtsMissing) {
        return QStringLiteral("Qts must be above 0 to draw the responses");
    }
    return QString();
}

int DesignerWindow::ChosenPortBox() const {
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        if (Box(k)->isChecked()) {
            return k;
        }
    }
    return 0;
}

void DesignerWindow::ClearPortBoxes() {
    // An exclusive group cannot show "none chosen"; lift the rule for that moment.
    boxGroup_->setExclusive(false);
    for (int k = 1; k <= core::LastUserSlot; ++k) {
        Box(k)->setChecked(false);
    }
    boxGroup_->setExclusive(true);
}

void DesignerWindow::CalculatePort() {
    ShowPortCalculation();
    state_.DataChanged = true;
}

void DesignerWindow::ShowPortCalculation() {
    state_.PortDiameterText = platform::ToStd(Port_Dia_text->currentText());
    const core::PortTexts texts =
        core::PortCalculation(state_, state_.PortDiameterText, ChosenPortBox());
    Repeat_data->setText(platform::FromStd(texts.repeatData));
    Port_length_text->setText(platform::FromStd(texts.portLengthText));
    // A negative length is shown as it is; the pointer over it says why, and so does the
    // help line, once for each new such result.
    const QString note = platform::FromStd(texts.note);
    Port_length_text->setToolTip(note);
    const QString result = Port_length_text->text();
    if (!note.isEmpty() && result != notedPortResult_) {
        if (notedPortResult_.isEmpty()) {
            helpBeforePortNote_ = Help_Line_Freq->text();
        }
        ShowHelp(note);
    } else if (note.isEmpty() && !notedPortResult_.isEmpty() &&
               Help_Line_Freq->text() == QLatin1String(core::PortTooNarrowNote)) {
        // The port can be built again (a digit more typed): the help comes back.
        ShowHelp(helpBeforePortNote_);
    }
    notedPortResult_ = note.isEmpty() ? QString() : result;
}

}  // namespace vantor::windows
