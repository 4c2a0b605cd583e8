#include "windows/filters/filters_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/number_text.h"
#include "core/system.h"
#include "files/dsp_export.h"
#include "files/file_io.h"
#include "platform/file_choice.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "windows/filters/filter_texts.h"

namespace vantor::windows {

namespace {

// The layout, in twips.
constexpr int WindowWidth = 9360;
constexpr int WindowHeight = 6960;
constexpr int LabelLeft = 120;
constexpr int SystemLabelWidth = 2040;
constexpr int SystemFieldLeft = 2280;
constexpr int ChoiceWidth = 1560;
constexpr int ValueLeft = 3960;
constexpr int FieldWidth = 975;
constexpr int FieldHeight = 255;
constexpr int ChoiceHeight = 330;
constexpr int ButtonHeight = 375;
constexpr int RowA = 4755;
constexpr int RowB = 5175;
constexpr std::array<int, 3> ColumnLabels{120, 3120, 6120};
constexpr int ColumnLabelWidth = 1560;
constexpr int ColumnFieldOffset = 1620;

QString Text(const std::string& text) {
    return platform::FromStd(text);
}

std::string Std(const QString& text) {
    return platform::ToStd(text);
}

// A figure as the fields show it: the shortest decimal that reads back as itself.
QString Figure(double value) {
    return Text(core::FilterNumberText(value));
}

// A typed number: a plain or exponent decimal, nothing else.
std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

enum class DriveChoice { Volts, Watts };
enum class LimitChoice { None, Volts, Watts };

// The fields each type of filter takes, in the order of its text form.
using FieldList = std::vector<int>;

}  // namespace

FiltersWindow::FiltersWindow(QWidget* parent, core::DesignState& state,
                             core::DriverDetails* details, platform::Services& services,
                             const platform::DesignEvents& events)
    : ToolWindow(parent, services, QStringLiteral("Filters"), QStringLiteral("Filters"),
                 WindowWidth, WindowHeight),
      state_(state),
      details_(details != nullptr ? *details : ownDetails_) {
    // ---- The system ----
    QLineEdit* drivers = CreateTextField(
        Field::Drivers, QStringLiteral("Drivers_text"), SystemFieldLeft, 195, FieldWidth,
        QStringLiteral("Enter the number of identical drivers in each "
                       "box, 1 to 8"));
    CreateLabel(this, QStringLiteral("Drivers_label"), QStringLiteral("Number of &drivers"),
                LabelLeft, 195, SystemLabelWidth, FieldHeight, drivers);
    wiring_ = CreateChoice(this, QStringLiteral("Wiring_choice"),
                           {QStringLiteral("Parallel"), QStringLiteral("Series")}, SystemFieldLeft,
                           555, ChoiceWidth, ChoiceHeight,
                           QStringLiteral("Choose how the drivers are wired to the amplifier"));
    CreateLabel(this, QStringLiteral("Wiring_label"), QStringLiteral("&Wiring"), LabelLeft, 600,
                SystemLabelWidth, FieldHeight, wiring_);
    drive_ = CreateChoice(this, QStringLiteral("Drive_choice"),
                          {QStringLiteral("Voltage (V)"), QStringLiteral("Power (W)")},
                          SystemFieldLeft, 960, ChoiceWidth, ChoiceHeight,
                          QStringLiteral("Choose the drive as a voltage or as a power into the "
                                         "drivers' Re"));
    CreateLabel(this, QStringLiteral("Drive_label"), QStringLiteral("Dri&ve"), LabelLeft, 1005,
                SystemLabelWidth, FieldHeight, drive_);
    CreateTextField(Field::Drive, QStringLiteral("Drive_text"), ValueLeft, 1005, FieldWidth,
                    QStringLiteral("Enter the amplifier's drive in Volts RMS or Watts"));
    limit_ = CreateChoice(
        this, QStringLiteral("Limit_choice"),
        {QStringLiteral("None"), QStringLiteral("Voltage (V)"), QStringLiteral("Power (W)")},
        SystemFieldLeft, 1365, ChoiceWidth, ChoiceHeight,
        QStringLiteral("Choose the amplifier's largest output, which bounds "
                       "the Maximum SPL"));
    CreateLabel(this, QStringLiteral("Limit_label"), QStringLiteral("Amplifier l&imit"), LabelLeft,
                1410, SystemLabelWidth, FieldHeight, limit_);
    CreateTextField(Field::Limit, QStringLiteral("Limit_text"), ValueLeft, 1410, FieldWidth,
                    QStringLiteral("Enter the amplifier's largest output in Volts RMS or Watts"));

    platform::SSPanel* notePanel =
        CreatePanel(QStringLiteral("System_panel"), 5160, 150, 4080, 1560);
    systemNote_ =
        CreateLabel(notePanel, QStringLiteral("System_note"), QString(), 120, 90, 3840, 1380);
    systemNote_->setWordWrap(true);
    systemNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // ---- The chain ----
    on_ = CreateCheck(this, QStringLiteral("Filters_on"), QStringLiteral("Filters &on"), LabelLeft,
                      1860, 3000, FieldHeight,
                      QStringLiteral("Switch the whole chain on or off for every user Box"));
    table_ = CreateTable(this, QStringLiteral("Filters_table"),
                         {QStringLiteral("Filter"), QStringLiteral("Description")}, {1800}, 120,
                         2190, 6000, 1950,
                         QStringLiteral("The filters in chain order: choose one to edit, remove "
                                        "or move it"));
    remove_ = CreateButton(this, QStringLiteral("Remove_button"), QStringLiteral("Re&move"), 6360,
                           2190, 2880, ButtonHeight, QStringLiteral("Remove the chosen filter"));
    up_ = CreateButton(this, QStringLiteral("Up_button"), QStringLiteral("Move &Up"), 6360, 2640,
                       2880, ButtonHeight,
                       QStringLiteral("Move the chosen filter one place earlier in the chain"));
    down_ = CreateButton(this, QStringLiteral("Down_button"), QStringLiteral("Move Dow&n"), 6360,
                         3090, 2880, ButtonHeight,
                         QStringLiteral("Move the chosen filter one place later in the chain"));

    // ---- The filter being edited ----
    type_ = CreateChoice(
        this, QStringLiteral("Type_choice"),
        {QStringLiteral("Butterworth high-pass"), QStringLiteral("Butterworth low-pass"),
         QStringLiteral("Linkwitz\u2013Riley high-pass"),
         QStringLiteral("Linkwitz\u2013Riley low-pass"), QStringLiteral("2nd-order high-pass"),
         QStringLiteral("2nd-order low-pass"), QStringLiteral("Linkwitz transform"),
         QStringLiteral("Peaking EQ"), QStringLiteral("Low shelf"), QStringLiteral("High shelf")},
        960, 4275, 3000, ChoiceHeight, QStringLiteral("Choose the type of the filter to add"));
    CreateLabel(this, QStringLiteral("Type_label"), QStringLiteral("T&ype"), LabelLeft, 4320, 840,
                FieldHeight, type_);
    add_ =
        CreateButton(this, QStringLiteral("Add_button"), QStringLiteral("&Add"), 6360, 4275, 1380,
                     ButtonHeight, QStringLiteral("Add the filter at the end of the chain"));
    change_ = CreateButton(this, QStringLiteral("Change_button"), QStringLiteral("&Change"), 7860,
                           4275, 1380, ButtonHeight,
                           QStringLiteral("Put the filter in place of the chosen one"));
    struct Place {
        Field field;
        const char* name;
        int column;
        int top;
        const char* help;
    };
    const std::array<Place, 6> places{{
        {Field::Order, "Order", 0, RowA, "Enter the order of the filter"},
        {Field::Hz, "Frequency", 1, RowA, "Enter the frequency of the filter in Hertz"},
        {Field::Q, "Q", 2, RowA, "Enter the Q of the filter"},
        {Field::Gain, "Gain", 0, RowB, "Enter the gain in dB, -30 to 30"},
        {Field::TargetHz, "Fp", 1, RowB, "Enter the resonance the transform gives the box, Hz"},
        {Field::TargetQ, "Qp", 2, RowB, "Enter the Q the transform gives the box"},
    }};
    for (const Place& place : places) {
        const int left = ColumnLabels.at(static_cast<std::size_t>(place.column));
        CreateTextField(place.field, QLatin1String(place.name) + QStringLiteral("_text"),
                        left + ColumnFieldOffset, place.top, FieldWidth, QLatin1String(place.help));
        CreateFieldLabel(place.field, QLatin1String(place.name) + QStringLiteral("_label"), left,
                         place.top, ColumnLabelWidth);
    }

    transformBox_ = CreateSpin(this, QStringLiteral("Transform_box"), core::FirstSlot,
                               core::LastUserSlot, 960, 5595, 735, ChoiceHeight,
                               QStringLiteral("Choose the closed Box whose fc and Qtc the "
                                              "transform starts from"));
    CreateLabel(this, QStringLiteral("Transform_box_label"), QStringLiteral("&Box"), LabelLeft,
                5640, 840, FieldHeight, transformBox_);
    transform_ = CreateButton(this, QStringLiteral("Transform_button"), QString(), 1815, 5580, 3600,
                              ButtonHeight,
                              QStringLiteral("Fill f0 and Q0 of a Linkwitz transform from the "
                                             "closed Box's fc and Qtc"));

    // ---- Export ----
    format_ = CreateChoice(this, QStringLiteral("Export_format"),
                           {QStringLiteral("CamillaDSP YAML"), QStringLiteral("Equalizer APO text"),
                            QStringLiteral("Biquads JSON")},
                           960, 6075, 2400, ChoiceHeight,
                           QStringLiteral("Choose the DSP settings to export"));
    CreateLabel(this, QStringLiteral("Export_format_label"), QStringLiteral("&Format"), LabelLeft,
                6120, 840, FieldHeight, format_);
    QLineEdit* rate =
        CreateTextField(Field::Rate, QStringLiteral("Rate_text"), 4980, 6120, FieldWidth,
                        QStringLiteral("Enter the DSP's sample rate in Hertz"));
    CreateLabel(this, QStringLiteral("Rate_label"), QStringLiteral("Sample &rate (Hz)"), 3480, 6120,
                1440, FieldHeight, rate);
    rate->setText(Figure(core::DefaultSampleRate));
    export_ = CreateButton(this, QStringLiteral("Export_button"),
                           QStringLiteral("&Export Filters…"), 6120, 6060, 1680, ButtonHeight,
                           QStringLiteral("Choose the file name and write the DSP's settings"));
    close_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("C&lose"), 7920,
                          6060, 1320, ButtonHeight, QStringLiteral("Close the window (Esc)"));
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter in a field commits it; it never presses a button.
        button->setAutoDefault(false);
    }

    const std::vector<QWidget*> order{RowOf(Field::Drivers).text,
                                      wiring_,
                                      drive_,
                                      RowOf(Field::Drive).text,
                                      limit_,
                                      RowOf(Field::Limit).text,
                                      on_,
                                      table_,
                                      remove_,
                                      up_,
                                      down_,
                                      type_,
                                      RowOf(Field::Order).text,
                                      RowOf(Field::Hz).text,
                                      RowOf(Field::Q).text,
                                      RowOf(Field::Gain).text,
                                      RowOf(Field::TargetHz).text,
                                      RowOf(Field::TargetQ).text,
                                      add_,
                                      change_,
                                      transformBox_,
                                      transform_,
                                      format_,
                                      RowOf(Field::Rate).text,
                                      export_,
                                      close_};
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }

    connect(wiring_, &QComboBox::currentIndexChanged, this, &FiltersWindow::WiringChosen);
    connect(drive_, &QComboBox::currentIndexChanged, this, &FiltersWindow::DriveChosen);
    connect(limit_, &QComboBox::currentIndexChanged, this, &FiltersWindow::LimitChosen);
    connect(on_, &QCheckBox::toggled, this, &FiltersWindow::SwitchChanged);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (refreshing_) {
            return;
        }
        const auto& filters = state_.system.filters.filters;
        if (row >= 0 && row < static_cast<int>(filters.size())) {
            ShowInEditor(filters[static_cast<std::size_t>(row)]);
        }
        ShowChain(row);
    });
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        // A field the new type takes and that is empty starts from a usual value; fp and Qp
        // of a transform are left for the user.
        for (const auto& [field, usual] :
             {std::pair{Field::Order, "4"}, std::pair{Field::Hz, "20"}, std::pair{Field::Q, "0.7"},
              std::pair{Field::Gain, "0"}}) {
            if (RowOf(field).text->text().trimmed().isEmpty()) {
                RowOf(field).text->setText(QLatin1String(usual));
                RowOf(field).text->setModified(false);
            }
        }
        ShowEditorRows();
    });
    connect(add_, &QPushButton::clicked, this, &FiltersWindow::AddFilter);
    connect(change_, &QPushButton::clicked, this, &FiltersWindow::ChangeFilter);
    connect(remove_, &QPushButton::clicked, this, &FiltersWindow::RemoveFilter);
    connect(up_, &QPushButton::clicked, this, [this] { MoveFilter(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveFilter(1); });
    connect(transformBox_, &QSpinBox::valueChanged, this, [this](int slot) {
        transform_->setText(QStringLiteral("Linkwitz &Transform for Box %1").arg(slot));
    });
    connect(transform_, &QPushButton::clicked, this, &FiltersWindow::FillTransform);
    connect(export_, &QPushButton::clicked, this, &FiltersWindow::ExportFilters);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    transform_->setText(QStringLiteral("Linkwitz &Transform for Box 1"));
    // The editor starts on a fourth-order Butterworth high-pass at 20 Hz.
    core::Filter start;
    start.type = core::FilterType::ButterworthHighPass;
    start.order = 4;
    start.hz = 20.0;
    ShowInEditor(start);
    Refresh();
    // A loaded file, a new speaker, the driver and the details change what the window shows.
    FollowDesign(events, [this] { Refresh(); });
}

FiltersWindow::~FiltersWindow() = default;

QLineEdit* FiltersWindow::CreateTextField(Field field, const QString& name, int left, int top,
                                          int width, const QString& help) {
    Row& row = RowOf(field);
    row.field = field;
    // Framed as the numeric fields are, but taking any text: a gain is negative, a power
    // may be above 32767 W, and what cannot be read is refused with its field's name.
    const platform::FramedField made = platform::MakeFramedField(
        this, name, name + QStringLiteral(" frame"), QRect(left, top, width, FieldHeight));
    row.text = made.field;
    row.frame = made.frame;
    row.text->setContextMenuPolicy(Qt::NoContextMenu);
    SetHelp(row.text, help);
    Services().Focus().OnLoseFocus(row.text, [this, &row] {
        QWidget* next = Services().Focus().Current();
        CommitRow(row, next != nullptr && next->window() == this);
    });
    connect(row.text, &QLineEdit::returnPressed, this, [this, &row] { CommitRow(row, true); });
    return row.text;
}

QLabel* FiltersWindow::CreateFieldLabel(Field field, const QString& name, int left, int top,
                                        int width) {
    Row& row = RowOf(field);
    row.label = CreateLabel(this, name, QString(), left, top, width, FieldHeight, row.text);
    return row.label;
}

FiltersWindow::Row* FiltersWindow::FocusedRow() {
    QWidget* focused = focusWidget();
    for (Row& row : rows_) {
        if (row.text != nullptr && row.text == focused) {
            return &row;
        }
    }
    return nullptr;
}

void FiltersWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void FiltersWindow::reject() {
    if (Row* row = FocusedRow(); row != nullptr && !CommitRow(*row, true)) {
        return;
    }
    ToolWindow::reject();
}

namespace {

// The fields of a type in the order of its text form (values of FiltersWindow's Field:
// Order 3, Hz 4, Q 5, Gain 6, TargetHz 7, TargetQ 8).
FieldList FieldsOf(core::FilterType type) {
    using core::FilterType;
    switch (type) {
        case FilterType::ButterworthHighPass:
        case FilterType::ButterworthLowPass:
        case FilterType::LinkwitzRileyHighPass:
        case FilterType::LinkwitzRileyLowPass:
            return {3, 4};
        case FilterType::SecondOrderHighPass:
        case FilterType::SecondOrderLowPass:
            return {4, 5};
        case FilterType::LinkwitzTransform:
            return {4, 5, 7, 8};
        case FilterType::Peaking:
            return {4, 5, 6};
        case FilterType::LowShelf:
        case FilterType::HighShelf:
            break;
    }
    return {4, 6, 5};
}

// A value every type takes in a field, for checking one field alone.
QString TakenValue(core::FilterType type, int field) {
    switch (field) {
        case 3:
            return type == core::FilterType::LinkwitzRileyHighPass ||
                           type == core::FilterType::LinkwitzRileyLowPass
                       ? QStringLiteral("4")
                       : QStringLiteral("2");
        case 4:
        case 7:
            return QStringLiteral("20");
        case 5:
        case 8:
            return QStringLiteral("0.5");
        default:
            break;
    }
    return QStringLiteral("0");
}

// The filter's text from the texts of its fields in their order.
std::string FilterText(core::FilterType type, const std::vector<QString>& texts) {
    std::string text(core::FilterTypeWord(type));
    for (const QString& part : texts) {
        text += ":" + Std(part.trimmed());
    }
    return text;
}

}  // namespace

namespace {

std::string DriversRefusal(const core::SystemSettings& current, std::optional<double> value) {
    if (!value) {
        return "the number of drivers must be a number";
    }
    if (*value != std::floor(*value) && *value >= 1.0 && *value <= core::MaxDrivers) {
        return "the number of drivers must be a whole number from 1 to 8";
    }
    core::SystemSettings system = current;
    system.drivers = std::abs(*value) <= 100.0 ? static_cast<int>(*value) : 0;
    const std::optional<core::SystemRefusal> refusal = core::CheckSystem(system);
    return refusal ? refusal->message : std::string();
}

// A power or voltage of the system (the drive in watts, the amplifier's limit).
std::string SystemValueRefusal(core::SystemField named, std::optional<double> value) {
    if (!value) {
        return "the " + core::SystemFieldName(named) + " must be a number";
    }
    core::SystemSettings system;
    (named == core::SystemField::Watts      ? system.watts
     : named == core::SystemField::AmpVolts ? system.ampVolts
                                            : system.ampWatts) = *value;
    const std::optional<core::SystemRefusal> refusal = core::CheckSystem(system);
    return refusal ? refusal->message : std::string();
}

std::string RateRefusal(std::optional<double> value) {
    if (!value) {
        return "the sample rate must be a number";
    }
    core::Filter lowest;
    lowest.type = core::FilterType::ButterworthHighPass;
    lowest.order = 1;
    lowest.hz = core::MinFilterHz;
    const core::BiquadDesign design = core::BiquadsOf(lowest, *value);
    return design.ok ? std::string() : design.message;
}

}  // namespace

std::string FiltersWindow::Refusal(Field field, const QString& text) const {
    const std::optional<double> value = ParseNumber(text);
    switch (field) {
        case Field::Drivers:
            return DriversRefusal(state_.system, value);
        case Field::Drive:
            if (drive_->currentIndex() == static_cast<int>(DriveChoice::Volts)) {
                if (!value) {
                    return "Drive level must be a number.";
                }
                return core::DetailRefusal(core::DetailField::Volts, *value,
                                           static_cast<double>(state_.Qts))
                    .value_or(std::string());
            }
            return SystemValueRefusal(core::SystemField::Watts, value);
        case Field::Limit:
            return SystemValueRefusal(limit_->currentIndex() == static_cast<int>(LimitChoice::Volts)
                                          ? core::SystemField::AmpVolts
                                          : core::SystemField::AmpWatts,
                                      value);
        case Field::Rate:
            return RateRefusal(value);
        default:
            break;
    }
    // A filter's field, checked with the type's other fields at values it takes.
    if (text.trimmed().isEmpty()) {
        return std::string();
    }
    const core::FilterType type = EditedType();
    std::vector<QString> texts;
    for (int each : FieldsOf(type)) {
        texts.push_back(each == static_cast<int>(field) ? text : TakenValue(type, each));
    }
    const core::FilterParse parse = core::ParseFilter(FilterText(type, texts));
    return parse.filter ? std::string() : parse.message;
}

bool FiltersWindow::CommitRow(Row& row, bool keepFocus) {
    if (!row.text->isModified() || !row.text->isVisible()) {
        return true;
    }
    const std::string refusal = Refusal(row.field, row.text->text());
    const bool system =
        row.field == Field::Drivers || row.field == Field::Drive || row.field == Field::Limit;
    if (!refusal.empty()) {
        // A system value goes back to the design's; a filter's stays to be put right.
        if (system) {
            row.text->setText(StoredText(row.field));
        }
        row.text->setModified(false);
        if (keepFocus) {
            RefuseField(row.text, Text(refusal));
        } else {
            Services().Message(this, QString::fromUtf8(core::ProductName), Text(refusal),
                               platform::Icon::Exclamation);
        }
        return false;
    }
    row.text->setModified(false);
    if (system) {
        ApplySystem(row.field, *ParseNumber(row.text->text()));
    }
    return true;
}

void FiltersWindow::ApplySystem(Field field, double value) {
    const core::SystemSettings before = state_.system;
    const std::optional<double> voltsBefore = details_.Volts;
    switch (field) {
        case Field::Drivers:
            state_.system.drivers = static_cast<int>(value);
            break;
        case Field::Drive:
            if (drive_->currentIndex() == static_cast<int>(DriveChoice::Volts)) {
                details_.Volts = value;
            } else {
                state_.system.watts = value;
            }
            break;
        case Field::Limit:
            if (limit_->currentIndex() == static_cast<int>(LimitChoice::Volts)) {
                state_.system.ampVolts = value;
            } else {
                state_.system.ampWatts = value;
            }
            break;
        default:
            return;
    }
    RowOf(field).text->setText(StoredText(field));
    if (details_.Volts != voltsBefore) {
        Changed(true);
    } else if (state_.system != before) {
        Changed();
    }
}

QString FiltersWindow::StoredText(Field field) const {
    const core::SystemSettings& system = state_.system;
    switch (field) {
        case Field::Drivers:
            return QString::number(system.drivers);
        case Field::Drive:
            return system.watts ? Figure(*system.watts) : Figure(details_.DriveVolts());
        case Field::Limit:
            if (system.ampVolts) {
                return Figure(*system.ampVolts);
            }
            return system.ampWatts ? Figure(*system.ampWatts) : QString();
        default:
            break;
    }
    return QString();
}

void FiltersWindow::WiringChosen(int index) {
    if (refreshing_ || index < 0) {
        return;
    }
    const core::Wiring wiring = index == 0 ? core::Wiring::Parallel : core::Wiring::Series;
    if (state_.system.wiring != wiring) {
        state_.system.wiring = wiring;
        Changed();
    }
}

void FiltersWindow::DriveChosen(int index) {
    if (refreshing_ || index < 0) {
        return;
    }
    core::SystemSettings& system = state_.system;
    if (index == static_cast<int>(DriveChoice::Volts)) {
        if (system.watts) {
            system.watts.reset();
            Changed();
        }
        return;
    }
    if (!system.watts) {
        // The power the drive level gives into the wired load, to start from.
        double watts = 1.0;
        if (details_.Re && *details_.Re > 0.0) {
            const double volts = details_.DriveVolts();
            watts = std::round(volts * volts / core::LoadResistance(system, *details_.Re) * 10.0) /
                    10.0;
            watts = std::max(watts, 0.1);
        }
        system.watts = watts;
        Changed();
    }
    RowOf(Field::Drive).text->setFocus(Qt::OtherFocusReason);
    RowOf(Field::Drive).text->selectAll();
}

void FiltersWindow::LimitChosen(int index) {
    if (refreshing_ || index < 0) {
        return;
    }
    core::SystemSettings& system = state_.system;
    const core::SystemSettings before = system;
    switch (static_cast<LimitChoice>(index)) {
        case LimitChoice::None:
            system.ampVolts.reset();
            system.ampWatts.reset();
            break;
        case LimitChoice::Volts: {
            // The drive's own voltage to start from.
            const std::optional<double> volts = core::AmplifierVolts(system, details_);
            system.ampVolts = std::round(volts.value_or(core::DefaultDriveVolts) * 100.0) / 100.0;
            system.ampWatts.reset();
            break;
        }
        case LimitChoice::Watts:
            system.ampWatts = system.watts.value_or(details_.Pe.value_or(100.0));
            system.ampVolts.reset();
            break;
    }
    if (system != before) {
        Changed();
    }
    if (index != static_cast<int>(LimitChoice::None)) {
        RowOf(Field::Limit).text->setFocus(Qt::OtherFocusReason);
        RowOf(Field::Limit).text->selectAll();
    }
}

void FiltersWindow::SwitchChanged(bool on) {
    if (refreshing_ || state_.system.filters.on == on) {
        return;
    }
    state_.system.filters.on = on;
    Changed();
}

core::FilterType FiltersWindow::EditedType() const {
    const int index = type_->currentIndex();
    return index >= 0 && index < core::FilterTypeCount ? static_cast<core::FilterType>(index)
                                                       : core::FilterType::ButterworthHighPass;
}

core::FilterParse FiltersWindow::EditedFilter(Field* refused) const {
    const core::FilterType type = EditedType();
    const FieldList fields = FieldsOf(type);
    std::vector<QString> texts;
    for (int each : fields) {
        texts.push_back(rows_.at(static_cast<std::size_t>(each)).text->text());
    }
    core::FilterParse parse = core::ParseFilter(FilterText(type, texts));
    if (parse.filter) {
        return parse;
    }
    // The field to put right: the first that is empty or refused alone.
    *refused = static_cast<Field>(fields.front());
    for (int each : fields) {
        const Row& row = rows_.at(static_cast<std::size_t>(each));
        if (row.text->text().trimmed().isEmpty() || !Refusal(row.field, row.text->text()).empty()) {
            *refused = row.field;
            break;
        }
    }
    return parse;
}

void FiltersWindow::ShowEditorRows() {
    const core::FilterType type = EditedType();
    const FieldList fields = FieldsOf(type);
    const bool transform = type == core::FilterType::LinkwitzTransform;
    const bool centred = type == core::FilterType::Peaking || type == core::FilterType::LowShelf ||
                         type == core::FilterType::HighShelf;
    RowOf(Field::Order).label->setText(QStringLiteral("Order"));
    RowOf(Field::Hz).label->setText(transform ? QStringLiteral("f0 (Hz)")
                                    : centred ? QStringLiteral("Frequency (Hz)")
                                              : QStringLiteral("Corner (Hz)"));
    RowOf(Field::Q).label->setText(transform ? QStringLiteral("Q0") : QStringLiteral("Q"));
    RowOf(Field::Gain).label->setText(QStringLiteral("Gain (dB)"));
    RowOf(Field::TargetHz).label->setText(QStringLiteral("fp (Hz)"));
    RowOf(Field::TargetQ).label->setText(QStringLiteral("Qp"));
    // The type's fields in the order of its text form, three to a line.
    for (int each = 3; each <= 8; ++each) {
        Row& row = rows_.at(static_cast<std::size_t>(each));
        const auto at = std::find(fields.begin(), fields.end(), each);
        const bool shown = at != fields.end();
        row.label->setVisible(shown);
        row.text->setVisible(shown);
        row.frame->setVisible(shown);
        if (!shown) {
            continue;
        }
        const auto place = static_cast<std::size_t>(at - fields.begin());
        const int left = ColumnLabels.at(place % ColumnLabels.size());
        const int top = place < ColumnLabels.size() ? RowA : RowB;
        platform::PlaceTwips(row.label, left, top, ColumnLabelWidth, FieldHeight);
        platform::PlaceTwips(row.text, left + ColumnFieldOffset, top, FieldWidth, FieldHeight);
        platform::PlaceTwips(row.frame, left + ColumnFieldOffset - 30, top - 30, FieldWidth + 60,
                             FieldHeight + 60);
    }
}

void FiltersWindow::ShowInEditor(const core::Filter& filter) {
    type_->setCurrentIndex(static_cast<int>(filter.type));
    const FieldList fields = FieldsOf(filter.type);
    const auto has = [&fields](Field field) {
        return std::find(fields.begin(), fields.end(), static_cast<int>(field)) != fields.end();
    };
    const auto put = [this](Field field, const QString& text) {
        RowOf(field).text->setText(text);
        RowOf(field).text->setModified(false);
        RowOf(field).text->setCursorPosition(0);
    };
    if (has(Field::Order)) {
        put(Field::Order, QString::number(filter.order));
    }
    put(Field::Hz, Figure(filter.hz));
    if (has(Field::Q)) {
        put(Field::Q, Figure(filter.q));
    }
    if (has(Field::Gain)) {
        put(Field::Gain, Figure(filter.gainDb));
    }
    if (has(Field::TargetHz)) {
        put(Field::TargetHz, Figure(filter.targetHz));
        put(Field::TargetQ, Figure(filter.targetQ));
    }
    ShowEditorRows();
}

int FiltersWindow::SelectedRow() const {
    const int row = table_->currentRow();
    const int count = static_cast<int>(state_.system.filters.filters.size());
    return row >= 0 && row < count && !table_->selectedItems().isEmpty() ? row : -1;
}

void FiltersWindow::AddFilter() {
    Field refused = Field::Hz;
    const core::FilterParse parse = EditedFilter(&refused);
    if (!parse.filter) {
        RefuseField(RowOf(refused).text, Text(parse.message));
        return;
    }
    core::FilterChain chain = state_.system.filters;
    chain.filters.push_back(*parse.filter);
    if (const std::optional<std::string> refusal = core::FilterChainRefusal(chain)) {
        RefuseField(add_, Text(*refusal));
        return;
    }
    state_.system.filters = chain;
    Changed();
    ShowChain(static_cast<int>(chain.filters.size()) - 1);
}

void FiltersWindow::ChangeFilter() {
    const int row = SelectedRow();
    if (row < 0) {
        RefuseField(table_, QStringLiteral("Choose the filter to change in the list first."));
        return;
    }
    Field refused = Field::Hz;
    const core::FilterParse parse = EditedFilter(&refused);
    if (!parse.filter) {
        RefuseField(RowOf(refused).text, Text(parse.message));
        return;
    }
    core::Filter& filter = state_.system.filters.filters[static_cast<std::size_t>(row)];
    if (filter != *parse.filter) {
        filter = *parse.filter;
        Changed();
    }
    ShowChain(row);
}

void FiltersWindow::RemoveFilter() {
    const int row = SelectedRow();
    if (row < 0) {
        Services().beep();
        return;
    }
    auto& filters = state_.system.filters.filters;
    filters.erase(filters.begin() + row);
    Changed();
    ShowChosen(std::min(row, static_cast<int>(filters.size()) - 1));
}

void FiltersWindow::MoveFilter(int by) {
    const int row = SelectedRow();
    auto& filters = state_.system.filters.filters;
    const int to = row + by;
    if (row < 0 || to < 0 || to >= static_cast<int>(filters.size())) {
        Services().beep();
        return;
    }
    std::swap(filters[static_cast<std::size_t>(row)], filters[static_cast<std::size_t>(to)]);
    Changed();
    ShowChosen(to);
}

void FiltersWindow::FillTransform() {
    const int slot = transformBox_->value();
    const QString box = QStringLiteral("Box %1").arg(slot);
    const bool closed = state_.EnclosureOf(slot) == core::EnclosureType::Standard &&
                        state_.fb(slot) == 0.0f && state_.Vb(slot) > 0.0f;
    if (!closed) {
        RefuseField(transformBox_,
                    box + QStringLiteral(" is not a closed box with a volume: the Linkwitz "
                                         "transform starts from a closed box's fc and Qtc."));
        return;
    }
    const core::Driver driver = state_.DriverValues();
    if (!(driver.fs > 0.0f && driver.Qts > 0.0f && driver.Vas > 0.0f)) {
        RefuseField(transformBox_, QStringLiteral("fs, Qts and Vas must be above 0 for the "
                                                  "closed box's fc and Qtc."));
        return;
    }
    // The closed box's own second-order high-pass: fc = fs·√(1 + Vas/Vb), Qtc = Qts·√(1 +
    // Vas/Vb), with the combined driver's Vas.
    const double ratio =
        std::sqrt(1.0 + static_cast<double>(driver.Vas) / static_cast<double>(state_.Vb(slot)));
    const double fc = static_cast<double>(driver.fs) * ratio;
    const double qtc = static_cast<double>(driver.Qts) * ratio;
    type_->setCurrentIndex(static_cast<int>(core::FilterType::LinkwitzTransform));
    const auto put = [this](Field field, const QString& text) {
        RowOf(field).text->setText(text);
        RowOf(field).text->setModified(false);
        RowOf(field).text->setCursorPosition(0);
    };
    put(Field::Hz, Figure(std::round(fc * 100.0) / 100.0));
    put(Field::Q, Figure(std::round(qtc * 1000.0) / 1000.0));
    put(Field::TargetHz, QString());
    put(Field::TargetQ, QString());
    ShowEditorRows();
    TakeFocusBack(RowOf(Field::TargetHz).text);
    HelpLine()->setText(QStringLiteral("f0 and Q0 are ") + box +
                        QStringLiteral("'s fc and Qtc: enter fp and Qp, then Add"));
}

void FiltersWindow::ExportFilters() {
    Row& rate = RowOf(Field::Rate);
    if (const std::string refusal = Refusal(Field::Rate, rate.text->text()); !refusal.empty()) {
        RefuseField(rate.text, Text(refusal));
        return;
    }
    static constexpr std::array<files::DspFormat, 3> formats{
        files::DspFormat::CamillaDsp, files::DspFormat::EqualizerApo, files::DspFormat::Biquads};
    static constexpr std::array<const char*, 3> extensions{".yml", ".txt", ".json"};
    const auto index = static_cast<std::size_t>(std::clamp(format_->currentIndex(), 0, 2));
    const files::DspExport text = files::FormatDspExport(formats.at(index), state_.system.filters,
                                                         *ParseNumber(rate.text->text()));
    if (!text.ok) {
        const bool rateRefused = text.message.find("sample rate") != std::string::npos;
        RefuseField(rateRefused ? static_cast<QWidget*>(rate.text) : export_, Text(text.message));
        return;
    }
    const QString extension = QLatin1String(extensions.at(index));
    platform::FileRequest ask;
    ask.kind = platform::FileKind{QStringLiteral("*") + extension, extension, false};
    const QString name = QStringLiteral("Filters") + extension;
    if (state_.CurrentFileName.empty() || state_.CurrentFileName == "Untitled") {
        ask.suggested = QDir::current().filePath(name);
    } else {
        const QFileInfo speaker(Text(state_.CurrentFileName));
        ask.suggested =
            speaker.dir().filePath(speaker.completeBaseName() + QLatin1Char(' ') + name);
    }
    ask.save = true;
    std::string path = Services().chooseFile(this, ask);
    if (path.empty()) {
        return;
    }
    if (QFileInfo(Text(path)).suffix().isEmpty()) {
        path += Std(extension);
    }
    if (const std::optional<files::FileError> error =
            files::WriteBytesAtomically(path, text.text)) {
        Services().Message(this, QString::fromUtf8(core::ProductName),
                           QStringLiteral("The filters could not be written to ") + Text(path) +
                               QStringLiteral(":") + QLatin1String(core::LineBreakText) +
                               Text(files::WriteErrorText(*error)),
                           platform::Icon::Exclamation);
    }
}

void FiltersWindow::ShowChosen(int select) {
    ShowChain(select);
    const auto& filters = state_.system.filters.filters;
    if (select >= 0 && select < static_cast<int>(filters.size())) {
        ShowInEditor(filters[static_cast<std::size_t>(select)]);
    }
}

void FiltersWindow::ShowChain(int select) {
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    const auto& filters = state_.system.filters.filters;
    table_->setRowCount(static_cast<int>(filters.size()));
    for (std::size_t n = 0; n < filters.size(); ++n) {
        const auto row = static_cast<int>(n);
        const QString text = Text(core::FormatFilter(filters[n]));
        const QString words = Text(FilterDescription(filters[n]));
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem();
                table_->setItem(row, column, item);
            }
            item->setText(column == 0 ? text : words);
        }
    }
    if (select >= 0 && select < static_cast<int>(filters.size())) {
        table_->setCurrentCell(select, 0);
        table_->selectRow(select);
    } else {
        table_->clearSelection();
        table_->setCurrentCell(-1, -1);
    }
    const int chosen = SelectedRow();
    remove_->setEnabled(chosen >= 0);
    change_->setEnabled(chosen >= 0);
    up_->setEnabled(chosen > 0);
    down_->setEnabled(chosen >= 0 && chosen + 1 < static_cast<int>(filters.size()));
    refreshing_ = wasRefreshing;
}

void FiltersWindow::ShowSystemNote() {
    const core::SystemSettings& system = state_.system;
    const auto volts = [](double value) {
        return Text(core::PatternDouble(value, "#0.00")) + QStringLiteral(" V");
    };
    QStringList lines;
    if (details_.Re && *details_.Re > 0.0) {
        lines << QStringLiteral("Load: ") +
                     Text(
                         core::PatternDouble(core::LoadResistance(system, *details_.Re), "#0.00")) +
                     QStringLiteral(" \u03a9");
    } else {
        lines << QStringLiteral("Load: Re not given");
    }
    if (const std::optional<double> amplifier = core::AmplifierVolts(system, details_)) {
        lines << QStringLiteral("Amplifier: ") + volts(*amplifier);
        if (const std::optional<double> each = core::DriverVolts(system, details_);
            each && system.drivers > 1) {
            lines << QStringLiteral("Each driver: ") + volts(*each);
        }
    } else {
        lines << QStringLiteral("Amplifier: a power needs Re (View > Driver Details…)");
    }
    if (system.ampVolts || system.ampWatts) {
        const std::optional<double> limit = core::AmplifierLimitVolts(system, details_);
        lines << QStringLiteral("Limit: ") +
                     (limit ? volts(*limit) : QStringLiteral("a power needs Re"));
    }
    const core::FilterChain& chain = system.filters;
    lines << (chain.filters.empty() ? QStringLiteral("No filters")
              : chain.on            ? QStringLiteral("Filters on for Boxes 1 to 4")
                                    : QStringLiteral("Filters switched off"));
    systemNote_->setText(lines.join(QLatin1Char('\n')));
}

void FiltersWindow::Changed(bool driveLevel) {
    state_.DataChanged = true;
    if (driveLevel) {
        emit driveLevelChanged();
    } else {
        emit systemChanged();
    }
    Refresh();
}

void FiltersWindow::Refresh() {
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    const core::SystemSettings& system = state_.system;
    wiring_->setCurrentIndex(system.wiring == core::Wiring::Parallel ? 0 : 1);
    drive_->setCurrentIndex(
        static_cast<int>(system.watts ? DriveChoice::Watts : DriveChoice::Volts));
    limit_->setCurrentIndex(static_cast<int>(system.ampVolts   ? LimitChoice::Volts
                                             : system.ampWatts ? LimitChoice::Watts
                                                               : LimitChoice::None));
    for (Field field : {Field::Drivers, Field::Drive, Field::Limit}) {
        Row& row = RowOf(field);
        const QString stored = StoredText(field);
        // A text typed and left uncommitted while the design changed elsewhere (the
        // window inactive, File > New in the main window) is stale: the design's value
        // replaces it, so that it is never committed over the new design later.
        if ((row.text->isModified() && row.text->hasFocus()) || row.text->text() == stored) {
            continue;
        }
        row.text->setText(stored);
        if (row.text->hasFocus()) {
            row.text->selectAll();
        } else {
            row.text->setCursorPosition(0);
        }
    }
    const bool limited = system.ampVolts || system.ampWatts;
    RowOf(Field::Limit).text->setVisible(limited);
    RowOf(Field::Limit).frame->setVisible(limited);
    on_->setChecked(system.filters.on);
    const int row = table_->currentRow();
    ShowChain(row < static_cast<int>(system.filters.filters.size()) ? row : -1);
    ShowSystemNote();
    refreshing_ = wasRefreshing;
}

}  // namespace vantor::windows
