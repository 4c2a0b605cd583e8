#include "windows/boxtype/box_type_window.h"

#include <QShowEvent>
#include <cmath>
#include <vector>

#include "core/highest_level.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "core/response.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "windows/boxtype/box_value_checks.h"

namespace vantor::windows {

namespace {

// The layout, in twips.
constexpr int WindowWidth = 7560;
constexpr int WindowHeight = 5760;
constexpr int LabelLeft = 120;
constexpr int LabelWidth = 2640;
constexpr int FieldLeft = 2880;
constexpr int FieldWidth = 975;
constexpr int FieldHeight = 255;
constexpr int RowPitch = 420;
constexpr int VolumeTop = 1080;
constexpr int FirstParameterTop = VolumeTop + 2 * RowPitch;
constexpr int ResultsLeft = 4080;
constexpr int ResultsTop = 1035;
constexpr int ResultsWidth = 3360;
constexpr int ResultsHeight = 3660;
constexpr int ResultLineWidth = ResultsWidth - 240;
constexpr int ResultPitch = 300;

QString Text(const std::string& text) {
    return platform::FromStd(text);
}

// «34.9 Hz», as the box panels' f3 line writes its figure.
QString Hertz(double value) {
    return Text(core::PatternDouble(value, "#.0")) + QStringLiteral(" Hz");
}

QString WithValue(const char* caption, const QString& value) {
    const QString start = QLatin1String(caption) + QStringLiteral(" :");
    return value.isEmpty() ? start : start + QStringLiteral("  ") + value;
}

bool IsBandpass(BoxTypeChoice choice) {
    return choice == BoxTypeChoice::Bandpass4 || choice == BoxTypeChoice::Bandpass6;
}

}  // namespace

BoxTypeWindow::BoxTypeWindow(QWidget* parent, core::DesignState& state,
                             platform::Services& services, const platform::DesignEvents& events)
    : ToolWindow(parent, services, QStringLiteral("Box_Type"), QStringLiteral("Box Type"),
                 WindowWidth, WindowHeight),
      state_(state) {
    box_ = CreateSpin(this, QStringLiteral("Box_number"), core::FirstSlot, core::LastUserSlot,
                      FieldLeft, 195, FieldWidth, 330,
                      QStringLiteral("Choose the user Box 1 to 4 whose type is shown"));
    CreateLabel(this, QStringLiteral("Box_label"), QStringLiteral("&Box"), LabelLeft, 240,
                LabelWidth, FieldHeight, box_);
    type_ = CreateChoice(
        this, QStringLiteral("Type_choice"),
        {QStringLiteral("Closed"), QStringLiteral("Vented"), QStringLiteral("Passive radiator"),
         QStringLiteral("4th-order bandpass"), QStringLiteral("6th-order bandpass")},
        FieldLeft, 615, 2400, 330, QStringLiteral("Choose the type of the Box"));
    CreateLabel(this, QStringLiteral("Type_label"), QStringLiteral("&Type"), LabelLeft, 660,
                LabelWidth, FieldHeight, type_);

    CreateRow(Field::Vb, QStringLiteral("&Net volume (l)"), VolumeTop,
              QStringLiteral("Enter Box Volume in Litres. 1 cu ft = 28.31 Ltrs"));
    CreateRow(Field::Fb, QStringLiteral("T&uning (Hz)"), VolumeTop + RowPitch,
              QStringLiteral("Enter Box tuning Frequency in Hertz"));
    // The radiator's rows, and in the same places the bandpass chambers'.
    const auto parameterTop = [](int row) { return FirstParameterTop + row * RowPitch; };
    CreateRow(Field::RadiatorSd, QStringLiteral("Radiator S&d (cm²)"), parameterTop(0),
              QStringLiteral("Enter the radiating area of one radiator in cm²"));
    CreateRow(Field::RadiatorVas, QStringLiteral("Radiator V&as (l)"), parameterTop(1),
              QStringLiteral("Enter the Vas of one radiator in Litres"));
    CreateRow(Field::RadiatorFs, QStringLiteral("Radiator f&s (Hz)"), parameterTop(2),
              QStringLiteral("Enter the radiator's resonance in free air, without added mass"));
    CreateRow(Field::RadiatorQms, QStringLiteral("Radiator &Qms"), parameterTop(3),
              QStringLiteral("Enter the radiator's mechanical Q at its fs"));
    CreateRow(Field::RadiatorXmax, QStringLiteral("Radiator &Xmax (mm)"), parameterTop(4),
              QStringLiteral("Enter the radiator's peak excursion limit in mm"));
    CreateRow(Field::RadiatorCount, QStringLiteral("Number &of radiators"), parameterTop(5),
              QStringLiteral("Enter the number of identical radiators, 1 to 4"));
    CreateRow(Field::RadiatorMass, QStringLiteral("Added &mass (g)"), parameterTop(6),
              QStringLiteral("Enter the mass added to each radiator in grams: it sets the tuning"));
    CreateRow(Field::Front, QStringLiteral("Front &chamber (l)"), parameterTop(0),
              QStringLiteral("Enter the volume of the vented front chamber in Litres"));
    CreateRow(Field::RearFb, QStringLiteral("Rear tun&ing (Hz)"), parameterTop(1),
              QStringLiteral("Enter the tuning of the vented rear chamber in Hertz"));
    CreateRow(Field::RearPortDiameter, QStringLiteral("Rear &port diameter (mm)"), parameterTop(2),
              QStringLiteral("Enter the rear port's diameter in mm, for its air speed"));

    platform::SSPanel* results = CreatePanel(QStringLiteral("Results_panel"), ResultsLeft,
                                             ResultsTop, ResultsWidth, ResultsHeight);
    const auto resultLine = [this, results](const char* name, int line) {
        return CreateLabel(results, QLatin1String(name), QString(), 120, 90 + line * ResultPitch,
                           ResultLineWidth, FieldHeight);
    };
    f3Text_ = resultLine("Result_f3", 0);
    // A bandpass box's band and a radiator box's mass share the lines below f3.
    f3HighText_ = resultLine("Result_f3_high", 1);
    peakText_ = resultLine("Result_Peak", 2);
    massText_ = resultLine("Result_Mass", 1);
    highestText_ = resultLine("Result_Highest", 2);
    noteText_ =
        CreateLabel(results, QStringLiteral("Note_text"), QString(), 120, 90 + 3 * ResultPitch + 60,
                    ResultLineWidth, ResultsHeight - 90 - 3 * ResultPitch - 180);
    noteText_->setWordWrap(true);
    noteText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::SetColours(noteText_, platform::LightGrey(), QColor(176, 0, 0));

    closeButton_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("Clos&e"),
                                5625, 4860, 1815, 375, QStringLiteral("Close the window (Esc)"));
    // Enter in a field commits it; it never closes the window.
    closeButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    std::vector<QWidget*> order{box_, type_};
    for (const Row& row : rows_) {
        order.push_back(row.text);
    }
    order.push_back(closeButton_);
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }

    connect(box_, &QSpinBox::valueChanged, this, [this] {
        awaitingTuning_ = false;
        Refresh();
    });
    connect(type_, &QComboBox::currentIndexChanged, this, &BoxTypeWindow::TypeChosen);
    Refresh();
    // The box's panel, a loaded file, a new speaker and the design aids change what the
    // window shows.
    FollowDesign(events, [this] { Refresh(); });
}

BoxTypeWindow::~BoxTypeWindow() = default;

void BoxTypeWindow::CreateRow(Field field, const QString& caption, int top, const QString& help) {
    Row& row = RowOf(field);
    row.field = field;
    static constexpr std::array<const char*, FieldCount> names{
        "Vb",          "fb",           "Radiator_Sd",   "Radiator_Vas",
        "Radiator_fs", "Radiator_Qms", "Radiator_Xmax", "Radiator_Count",
        "Added_Mass",  "Front",        "Rear_fb",       "Rear_Port_Dia"};
    const QString name = QLatin1String(names.at(static_cast<std::size_t>(field)));
    row.text = CreateField(this, name + QStringLiteral("_text"), FieldLeft, top, FieldWidth,
                           FieldHeight, help);
    row.label = CreateLabel(this, name + QStringLiteral("_label"), caption, LabelLeft, top,
                            LabelWidth, FieldHeight, row.text);
    // Leaving the field or pressing Enter in it commits what was typed.
    Services().Focus().OnLoseFocus(row.text, [this, &row] {
        QWidget* next = Services().Focus().Current();
        CommitRow(row, next != nullptr && next->window() == this);
    });
    connect(row.text, &QLineEdit::returnPressed, this, [this, &row] { CommitRow(row, true); });
}

int BoxTypeWindow::Slot() const {
    return box_->value();
}

void BoxTypeWindow::ShowBox(int slot) {
    if (core::IsUserSlot(slot)) {
        box_->setValue(slot);
    }
}

void BoxTypeWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void BoxTypeWindow::reject() {
    if (Row* row = FocusedRow(); row != nullptr && !CommitRow(*row, true)) {
        return;
    }
    ToolWindow::reject();
}

BoxTypeWindow::Row* BoxTypeWindow::FocusedRow() {
    QWidget* focused = focusWidget();
    for (Row& row : rows_) {
        if (row.text == focused) {
            return &row;
        }
    }
    return nullptr;
}

BoxTypeChoice BoxTypeWindow::ShownChoice() const {
    // A closed box waiting for the tuning its Vented choice needs shows as vented.
    const BoxTypeChoice choice = core::BoxTypeOf(state_, Slot());
    return choice == BoxTypeChoice::Closed && awaitingTuning_ ? BoxTypeChoice::Vented : choice;
}

void BoxTypeWindow::TypeChosen(int index) {
    if (refreshing_ || index < 0) {
        return;
    }
    const int slot = Slot();
    core::BoxTypeSettings& settings = state_.TypeOf(slot);
    const core::BoxTypeSettings before = settings;
    const float fbBefore = state_.fb(slot);
    awaitingTuning_ = false;
    switch (static_cast<BoxTypeChoice>(index)) {
        case BoxTypeChoice::Closed:
            settings.type = core::EnclosureType::Standard;
            state_.fb(slot) = 0.0f;
            break;
        case BoxTypeChoice::Vented:
            settings.type = core::EnclosureType::Standard;
            // No tuning is made up: the box stays closed until one is typed.
            awaitingTuning_ = !(state_.fb(slot) > 0.0f);
            break;
        case BoxTypeChoice::PassiveRadiator:
            settings.type = core::EnclosureType::PassiveRadiator;
            break;
        case BoxTypeChoice::Bandpass4:
            settings.type = core::EnclosureType::Bandpass4;
            break;
        case BoxTypeChoice::Bandpass6:
            settings.type = core::EnclosureType::Bandpass6;
            break;
    }
    if (settings != before || state_.fb(slot) != fbBefore) {
        Changed();
    } else {
        Refresh();
    }
    if (awaitingTuning_) {
        HelpLine()->setText(QStringLiteral("Enter the tuning of the vented Box in Hertz"));
    }
}

std::optional<core::BoxRefusal> BoxTypeWindow::Refusal(Field field, double value) const {
    using core::BoxParameter;
    static constexpr std::array<BoxParameter, FieldCount> parameters{
        BoxParameter::Vb,           BoxParameter::Fb,
        BoxParameter::RadiatorSd,   BoxParameter::RadiatorVas,
        BoxParameter::RadiatorFs,   BoxParameter::RadiatorQms,
        BoxParameter::RadiatorXmax, BoxParameter::RadiatorCount,
        BoxParameter::RadiatorMass, BoxParameter::Front,
        BoxParameter::RearFb,       BoxParameter::RearFb};
    if (field == Field::RearPortDiameter) {
        // 0 (or nothing) leaves the rear port's air speed out.
        if (value >= 0.0) {
            return std::nullopt;
        }
        return core::BoxRefusal{BoxParameter::RearFb, "The rear port diameter must be above 0"};
    }
    return RefusedBoxValue(state_, Slot(), parameters.at(static_cast<std::size_t>(field)), value);
}

bool BoxTypeWindow::CommitRow(Row& row, bool keepFocus) {
    // Only a value typed since the row was filled is committed: the figures the window
    // shows of the design (an added mass rounded to 0.1 g) never move it.
    if (!row.text->isModified() || !row.text->isEnabled()) {
        return true;
    }
    const core::CommittedNumber committed =
        core::CommitNumericField(platform::ToStd(row.text->text()));
    std::optional<core::BoxRefusal> refusal = Refusal(row.field, committed.value);
    // An empty rear port diameter is none; a typed 0 is no diameter a port can have.
    if (!refusal && row.field == Field::RearPortDiameter && !(committed.value > 0.0) &&
        !row.text->text().trimmed().isEmpty()) {
        refusal = core::BoxRefusal{core::BoxParameter::RearFb,
                                   "The rear port diameter must be above 0 (an empty field is "
                                   "no rear port)"};
    }
    if (refusal) {
        row.text->setText(StoredText(row.field));
        if (keepFocus) {
            RefuseField(row.text, Text(refusal->message));
        } else {
            Services().Message(this, QString::fromUtf8(core::ProductName), Text(refusal->message),
                               platform::Icon::Exclamation);
        }
        return false;
    }
    const int slot = Slot();
    const core::BoxTypeSettings before = state_.TypeOf(slot);
    const float vbBefore = state_.Vb(slot);
    const float fbBefore = state_.fb(slot);
    Apply(row.field, committed.value);
    row.text->setText(Text(committed.text));
    if (state_.TypeOf(slot) != before || state_.Vb(slot) != vbBefore ||
        state_.fb(slot) != fbBefore) {
        Changed();
    } else {
        Refresh();
    }
    return true;
}

void BoxTypeWindow::Apply(Field field, double value) {
    const int slot = Slot();
    core::BoxTypeSettings& settings = state_.TypeOf(slot);
    core::PassiveRadiator& radiator = settings.radiator;
    const float single = core::StoreSingle(value);
    switch (field) {
        case Field::Vb:
            state_.Vb(slot) = single;
            break;
        case Field::Fb:
            state_.fb(slot) = single;
            awaitingTuning_ = false;
            break;
        case Field::RadiatorSd:
            radiator.Sd = single;
            break;
        case Field::RadiatorVas:
            radiator.Vas = single;
            break;
        case Field::RadiatorFs:
            radiator.fs = single;
            break;
        case Field::RadiatorQms:
            radiator.Qms = single;
            break;
        case Field::RadiatorXmax:
            radiator.Xmax = single;
            break;
        case Field::RadiatorCount:
            radiator.count = static_cast<int>(value);
            break;
        case Field::RadiatorMass:
            // The mass is not kept: it sets the tuning, which the panel shows.
            // To 0.01 Hz, as the panel and the speaker file keep the tuning: the mass the
            // window then shows is the one a saved design reads back with.
            state_.fb(slot) = core::RadiatorPanelTuning(radiator, state_.Vb(slot), value);
            break;
        case Field::Front:
            settings.front = single;
            break;
        case Field::RearFb:
            settings.rearFb = single;
            break;
        case Field::RearPortDiameter:
            settings.rearPortDiameter = single;
            break;
    }
}

void BoxTypeWindow::Changed() {
    state_.DataChanged = true;
    emit boxChanged(Slot());
    Refresh();
}

QString BoxTypeWindow::StoredText(Field field) const {
    const int slot = Slot();
    const core::BoxTypeSettings& settings = state_.TypeOf(slot);
    const core::PassiveRadiator& radiator = settings.radiator;
    // A figure not given yet (0) shows as an empty field.
    const auto given = [](float value) { return value > 0.0f ? FieldText(value) : QString(); };
    switch (field) {
        case Field::Vb:
            return FieldText(state_.Vb(slot));
        case Field::Fb:
            return FieldText(state_.fb(slot));
        case Field::RadiatorSd:
            return given(radiator.Sd);
        case Field::RadiatorVas:
            return given(radiator.Vas);
        case Field::RadiatorFs:
            return given(radiator.fs);
        case Field::RadiatorQms:
            return given(radiator.Qms);
        case Field::RadiatorXmax:
            return given(radiator.Xmax);
        case Field::RadiatorCount:
            return QString::number(radiator.count);
        case Field::RadiatorMass: {
            const core::DesignState& state = state_;
            std::optional<double> mass;
            if (settings.type == core::EnclosureType::PassiveRadiator) {
                mass = core::RadiatorMassOf(state, slot);
            } else if (!RadiatorRefusal(radiator) && state.Vb(slot) > 0.0f) {
                mass = core::RadiatorAddedMassFor(radiator, state.Vb(slot), state.fb(slot)).grams;
            }
            if (!mass || !std::isfinite(*mass)) {
                return QString();
            }
            return Text(core::CommitNumericField(core::PatternDouble(*mass, "#0.0")).text);
        }
        case Field::Front:
            return given(settings.front);
        case Field::RearFb:
            return given(settings.rearFb);
        case Field::RearPortDiameter:
            return given(settings.rearPortDiameter);
    }
    return QString();
}

void BoxTypeWindow::Refresh() {
    const int slot = Slot();
    if (awaitingTuning_ &&
        (state_.TypeOf(slot).type != core::EnclosureType::Standard || state_.fb(slot) > 0.0f)) {
        awaitingTuning_ = false;
    }
    refreshing_ = true;
    const BoxTypeChoice choice = ShownChoice();
    type_->setCurrentIndex(static_cast<int>(choice));
    const bool bandpass = IsBandpass(choice);
    RowOf(Field::Vb).label->setText(bandpass ? QStringLiteral("&Rear chamber (l)")
                                             : QStringLiteral("&Net volume (l)"));
    RowOf(Field::Fb).label->setText(bandpass ? QStringLiteral("&Front tuning (Hz)")
                                             : QStringLiteral("T&uning (Hz)"));
    for (Row& row : rows_) {
        // A value being typed stays as it is, and so does a field that shows the design's
        // value already: the field just tabbed into keeps its text selected, so that what
        // is typed replaces it.
        // A text typed and left uncommitted while the design changed elsewhere (the
        // window inactive, File > New in the main window) is stale: the design's value
        // replaces it, so that it can never be committed over the new design later.
        const QString stored = StoredText(row.field);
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
    ShowRows(choice);
    ShowResults(choice);
    refreshing_ = false;
}

void BoxTypeWindow::ShowRows(BoxTypeChoice choice) {
    const auto shown = [choice](Field field) {
        switch (field) {
            case Field::Vb:
                return true;
            case Field::Fb:
                return choice != BoxTypeChoice::Closed;
            case Field::RadiatorSd:
            case Field::RadiatorVas:
            case Field::RadiatorFs:
            case Field::RadiatorQms:
            case Field::RadiatorXmax:
            case Field::RadiatorCount:
            case Field::RadiatorMass:
                return choice == BoxTypeChoice::PassiveRadiator;
            case Field::Front:
                return IsBandpass(choice);
            case Field::RearFb:
            case Field::RearPortDiameter:
                return choice == BoxTypeChoice::Bandpass6;
        }
        return false;
    };
    for (Row& row : rows_) {
        const bool on = shown(row.field);
        // A closed box shows its tuning of 0, greyed; the other types' rows go.
        const bool visible = on || row.field == Field::Fb;
        row.label->setVisible(visible);
        row.text->setVisible(visible);
        if (auto* frame = row.text->parentWidget()->findChild<QWidget*>(
                row.text->objectName() + QStringLiteral(" frame"), Qt::FindDirectChildrenOnly)) {
            frame->setVisible(visible);
        }
        row.label->setEnabled(on);
        row.text->setEnabled(on);
    }
}

QString BoxTypeWindow::Note(BoxTypeChoice choice) const {
    if (awaitingTuning_) {
        return QStringLiteral("Enter the tuning in Tuning (Hz) to make the box vented.");
    }
    // Why the box cannot be computed, the first thing to put right first.
    const int slot = Slot();
    const core::BoxTypeSettings& settings = state_.TypeOf(slot);
    QString problem;
    if (choice == BoxTypeChoice::PassiveRadiator && !RadiatorRefusal(settings.radiator) &&
        state_.Vb(slot) > 0.0f) {
        if (const auto refusal =
                core::CheckRadiatorTuning(settings.radiator, state_.Vb(slot), state_.fb(slot))) {
            problem = Text(refusal->message);
        }
    }
    if (const std::optional<core::BoxRefusal> refusal = core::CheckBox(state_.BoxIn(slot));
        problem.isEmpty() && refusal) {
        problem = Text(refusal->message);
    }
    if (problem.isEmpty() && !(state_.fs > 0.0f && state_.Qts > 0.0f && state_.Vas > 0.0f)) {
        problem = QStringLiteral("fs, Qts and Vas must be above 0");
    }
    return problem.isEmpty()
               ? QString()
               : QStringLiteral("The box cannot be computed: ") + problem + QLatin1Char('.');
}

namespace {

QString F3Text(const std::optional<core::BoxResponse>& response) {
    if (!response) {
        return QString();
    }
    switch (response->kind) {
        case core::F3Kind::Below10Hz:
            return QStringLiteral("< 10 Hz");
        case core::F3Kind::Above800Hz:
            return QStringLiteral("> 800 Hz");
        case core::F3Kind::Crossing:
            break;
    }
    return Hertz(response->f3);
}

// «+0.71 dB», «-2.50 dB».
QString Decibels(double value) {
    if (!std::isfinite(value)) {
        return QString();
    }
    const QString size = Text(core::PatternDouble(std::abs(value), "#0.00"));
    const bool negative = value < 0.0 && size != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QStringLiteral("+")) + size + QStringLiteral(" dB");
}

}  // namespace

void BoxTypeWindow::ShowResults(BoxTypeChoice choice) {
    const int slot = Slot();
    const core::BoxTypeSettings& settings = state_.TypeOf(slot);
    const bool radiatorBox = choice == BoxTypeChoice::PassiveRadiator;
    const bool bandpass = IsBandpass(choice);
    f3HighText_->setVisible(bandpass);
    peakText_->setVisible(bandpass);
    massText_->setVisible(radiatorBox);
    highestText_->setVisible(radiatorBox);
    noteText_->setText(Note(choice));

    const std::optional<core::BoxResponse> response =
        awaitingTuning_ ? std::nullopt : core::EvaluateBox(state_, slot, true);
    f3Text_->setText(WithValue("f3", F3Text(response)));

    QString high;
    QString peak;
    if (response && bandpass) {
        const std::optional<double> upper = core::UpperF3(*response);
        high = upper ? Hertz(*upper) : QStringLiteral("none on the sweep");
        peak = Decibels(core::HighestLevelDb(state_.DriverValues(), state_.BoxIn(slot)));
    }
    f3HighText_->setText(WithValue("f3 high", high));
    peakText_->setText(WithValue("Peak", peak));

    QString mass;
    QString highestTuning;
    if (radiatorBox && !RadiatorRefusal(settings.radiator) && state_.Vb(slot) > 0.0f) {
        const core::AddedMass added =
            core::RadiatorAddedMassFor(settings.radiator, state_.Vb(slot), state_.fb(slot));
        if (added.grams && std::isfinite(*added.grams)) {
            mass = Text(core::PatternDouble(*added.grams, "#0.0")) + QStringLiteral(" g") +
                   (settings.radiator.count > 1 ? QStringLiteral(" each") : QString());
        }
        if (std::isfinite(added.highestTuningHz)) {
            highestTuning = Hertz(added.highestTuningHz);
        }
    }
    massText_->setText(WithValue("Added mass", mass));
    highestText_->setText(WithValue("Highest tuning", highestTuning));
}

}  // namespace vantor::windows
