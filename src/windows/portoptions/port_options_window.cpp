#include "windows/portoptions/port_options_window.h"

#include <array>
#include <vector>

#include "core/number_text.h"
#include "platform/geometry.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

namespace {

QString Pattern(double value, const char* pattern) {
    return Cell(core::PatternDouble(value, pattern));
}

}  // namespace

PortOptionsWindow::PortOptionsWindow(QWidget* parent, const core::DesignState& state,
                                     platform::Services& services,
                                     const platform::DesignEvents& events,
                                     const core::DriverDetails* details)
    : ToolWindow(parent, services, QStringLiteral("PortOptionsForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Port Options"), 6720, 8040),
      state_(state),
      details_(details) {
    constexpr int FieldLeft = 3000;
    box_ = CreateChoice(this, QStringLiteral("Box_choice"),
                        {QStringLiteral("Box 1"), QStringLiteral("Box 2"), QStringLiteral("Box 3"),
                         QStringLiteral("Box 4"), QStringLiteral("Typed volume and tuning")},
                        FieldLeft, 195, 3600, 330,
                        QStringLiteral("Choose the Box to calculate the Port for, or type one"));
    CreateLabel(this, QStringLiteral("Box_label"), QStringLiteral("&Box"), 120, 240, 2760, 255,
                box_);
    volume_ = CreateField(this, QStringLiteral("Box_Volume_text"), FieldLeft, 660, 975, 255,
                          QStringLiteral("Enter Box Volume in Litres. 1 cu ft = 28.31 Ltrs"));
    volumeLabel_ = CreateLabel(this, QStringLiteral("Box_Volume_label"),
                               QStringLiteral("Box &volume (l)"), 120, 660, 2760, 255, volume_);
    tuning_ = CreateField(this, QStringLiteral("Tuning_text"), FieldLeft, 1080, 975, 255,
                          QStringLiteral("Enter Box tuning Frequency in Hertz"));
    tuningLabel_ = CreateLabel(this, QStringLiteral("Tuning_label"), QStringLiteral("&Tuning (Hz)"),
                               120, 1080, 2760, 255, tuning_);

    shape_ = CreateChoice(this, QStringLiteral("Shape_choice"),
                          {QStringLiteral("Round"), QStringLiteral("Slot")}, FieldLeft, 1455, 1500,
                          330, QStringLiteral("Choose a round port or a slot port"));
    CreateLabel(this, QStringLiteral("Shape_label"), QStringLiteral("&Shape"), 120, 1500, 2760, 255,
                shape_);
    diameter_ = CreateField(this, QStringLiteral("Diameter_text"), FieldLeft, 1920, 975, 255,
                            QStringLiteral("Enter Port Diameter in mm. 1 Inch = 25.4 mm"));
    diameterLabel_ =
        CreateLabel(this, QStringLiteral("Diameter_label"), QStringLiteral("Port &diameter (mm)"),
                    120, 1920, 2760, 255, diameter_);
    width_ = CreateField(this, QStringLiteral("Slot_Width_text"), FieldLeft, 2340, 975, 255,
                         QStringLiteral("Enter the inside width of the slot in mm"));
    widthLabel_ = CreateLabel(this, QStringLiteral("Slot_Width_label"),
                              QStringLiteral("Slot &width (mm)"), 120, 2340, 2760, 255, width_);
    height_ = CreateField(this, QStringLiteral("Slot_Height_text"), FieldLeft, 2760, 975, 255,
                          QStringLiteral("Enter the inside height of the slot in mm"));
    heightLabel_ = CreateLabel(this, QStringLiteral("Slot_Height_label"),
                               QStringLiteral("Slot &height (mm)"), 120, 2760, 2760, 255, height_);
    count_ = CreateSpin(this, QStringLiteral("Port_Count"), 1, 16, FieldLeft, 3135, 975, 330,
                        QStringLiteral("Enter the number of equal ports sharing the tuning"));
    CreateLabel(this, QStringLiteral("Port_Count_label"), QStringLiteral("&Number of ports"), 120,
                3180, 2760, 255, count_);
    outerFlanged_ = CreateCheck(this, QStringLiteral("Outer_Flanged"),
                                QStringLiteral("&Outer end flanged (in the baffle)"), 120, 3600,
                                4200, 255, QStringLiteral("Space Bar or Click to toggle"));
    outerFlanged_->setChecked(true);
    innerFlanged_ =
        CreateCheck(this, QStringLiteral("Inner_Flanged"), QStringLiteral("&Inner end flanged"),
                    120, 3960, 4200, 255, QStringLiteral("Space Bar or Click to toggle"));

    calculateButton_ =
        CreateButton(this, QStringLiteral("Calculate_button"), QStringLiteral("&Calculate"), 4785,
                     3180, 1815, 375, QStringLiteral("Calculate the port"));
    calculateButton_->setDefault(true);
    closeButton_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("Clos&e"),
                                4785, 3720, 1815, 375, QStringLiteral("Close the window (Esc)"));

    platform::SSPanel* results = CreatePanel(QStringLiteral("Port_panel"), 120, 4380, 6480, 2160);
    areaText_ = CreateLabel(results, QStringLiteral("Area_text"), QString(), 120, 90, 6240, 255);
    effectiveText_ = CreateLabel(results, QStringLiteral("Effective_Length_text"), QString(), 120,
                                 375, 6240, 255);
    lengthText_ =
        CreateLabel(results, QStringLiteral("Length_text"), QString(), 120, 660, 6240, 255);
    resonanceText_ =
        CreateLabel(results, QStringLiteral("Resonance_text"), QString(), 120, 945, 6240, 255);
    warningsText_ =
        CreateLabel(results, QStringLiteral("Warnings_text"), QString(), 120, 1260, 6240, 840);
    warningsText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::SetColours(warningsText_, platform::LightGrey(), QColor(176, 0, 0));
    // Below the port's panel: it depends on the box, the count and the ends, not on the
    // port's size. Up to four lines: the diameter at full power, a port of it that cannot
    // be built, the diameter at the drive level.
    airSpeedText_ =
        CreateLabel(this, QStringLiteral("Air_Speed_text"), QString(), 120, 6630, 6480, 1020);
    airSpeedText_->setWordWrap(true);
    airSpeedText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::vector<QWidget*> order{box_,          volume_,       tuning_,          shape_,
                                      diameter_,     width_,        height_,          count_,
                                      outerFlanged_, innerFlanged_, calculateButton_, closeButton_};
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }

    connect(box_, &QComboBox::currentIndexChanged, this, [this] { BoxChosen(); });
    connect(shape_, &QComboBox::currentIndexChanged, this, [this] { ShapeChosen(); });
    connect(calculateButton_, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    box_->setCurrentIndex(core::IsUserSlot(state_.PortBox) ? state_.PortBox - 1 : 0);
    diameter_->setText(Cell(state_.PortDiameterText).trimmed());
    ShapeChosen();
    BoxChosen();
    // The chosen box and the 17 m/s diameter follow the design and its details.
    FollowDesign(events, [this] { Refresh(); });
}

void PortOptionsWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void PortOptionsWindow::Refresh() {
    const int slot = box_->currentIndex() + 1;
    const bool typed = !core::IsUserSlot(slot);
    volume_->setEnabled(typed);
    tuning_->setEnabled(typed);
    volumeLabel_->setEnabled(typed);
    tuningLabel_->setEnabled(typed);
    if (!typed) {
        // The chamber the port tunes: a bandpass box's front chamber; a radiator box has
        // no port (empty fields, and the air speed says it needs a vented box).
        const std::optional<core::PortChamber> chamber = core::PortChamberOf(state_, slot);
        volume_->setText(chamber ? FieldText(chamber->litres) : QString());
        tuning_->setText(chamber ? FieldText(chamber->fb) : QString());
    }
    const bool sized = shape_->currentIndex() == 0
                           ? !diameter_->text().isEmpty()
                           : !width_->text().isEmpty() && !height_->text().isEmpty();
    const core::PortRequest request = Request();
    ShowAirSpeedDiameter(request, request.boxLitres > 0.0 && request.fbHz > 0.0);
    if (!sized) {
        ShowPort(core::PortDesign{});
        return;
    }
    // The port of the chosen box, shown quietly: a box or size that the port refuses
    // waits for Calculate, which names the field.
    const core::PortDesign port = core::DesignPort(request);
    ShowPort(port.error.empty() ? port : core::PortDesign{});
}

void PortOptionsWindow::BoxChosen() {
    Refresh();
}

void PortOptionsWindow::ShapeChosen() {
    const bool round = shape_->currentIndex() == 0;
    diameter_->setEnabled(round);
    diameterLabel_->setEnabled(round);
    for (QWidget* w : std::initializer_list<QWidget*>{width_, widthLabel_, height_, heightLabel_}) {
        w->setEnabled(!round);
    }
}

core::PortRequest PortOptionsWindow::Request() {
    core::PortRequest request;
    request.boxLitres = platform::CommitNumericField(volume_);
    request.fbHz = platform::CommitNumericField(tuning_);
    request.shape = shape_->currentIndex() == 0 ? core::PortShape::Round : core::PortShape::Slot;
    if (request.shape == core::PortShape::Round) {
        request.diameterMm = platform::CommitNumericField(diameter_);
    } else {
        request.slotWidthMm = platform::CommitNumericField(width_);
        request.slotHeightMm = platform::CommitNumericField(height_);
    }
    request.count = count_->value();
    request.ends.outerFlanged = outerFlanged_->isChecked();
    request.ends.innerFlanged = innerFlanged_->isChecked();
    return request;
}

void PortOptionsWindow::Calculate() {
    const core::PortRequest request = Request();
    const core::PortDesign port = core::DesignPort(request);
    ShowPort(port);
    ShowAirSpeedDiameter(request, request.boxLitres > 0.0 && request.fbHz > 0.0);
    if (!port.error.empty()) {
        QWidget* field = height_;
        if (!(request.boxLitres > 0.0)) {
            field = volume_->isEnabled() ? static_cast<QWidget*>(volume_) : box_;
        } else if (!(request.fbHz > 0.0)) {
            field = tuning_->isEnabled() ? static_cast<QWidget*>(tuning_) : box_;
        } else if (request.shape == core::PortShape::Round) {
            field = diameter_;
        } else if (!(request.slotWidthMm > 0.0)) {
            field = width_;
        }
        RefuseField(field, Cell(port.error));
    }
}

void PortOptionsWindow::ShowPort(const core::PortDesign& port) {
    const bool shown = port.error.empty() && port.effectiveLengthMm > 0.0;
    if (!shown) {
        areaText_->setText(QStringLiteral("Area of one port :"));
        effectiveText_->setText(QStringLiteral("Effective length :"));
        lengthText_->setText(QStringLiteral("Length to cut :"));
        resonanceText_->setText(QStringLiteral("Pipe resonance :"));
        warningsText_->clear();
        return;
    }
    areaText_->setText(QStringLiteral("Area of one port :  ") + Pattern(port.areaMm2, "#,###,##0") +
                       QStringLiteral(" mm²"));
    effectiveText_->setText(QStringLiteral("Effective length :  ") +
                            Pattern(port.effectiveLengthMm, "#0.0") + QStringLiteral(" mm"));
    lengthText_->setText(QStringLiteral("Length to cut :  ") + Pattern(port.lengthMm, "#0.0") +
                         QStringLiteral(" mm"));
    resonanceText_->setText(QStringLiteral("Pipe resonance :  ") +
                            Pattern(port.pipeResonanceHz, "#,###,##0") + QStringLiteral(" Hz"));
    QStringList notes;
    for (const std::string& note : port.notes) {
        notes.append(Cell(note));
    }
    warningsText_->setText(notes.join(QLatin1Char('\n')));
}

void PortOptionsWindow::ShowAirSpeedDiameter(const core::PortRequest& request, bool valid) {
    if (!valid) {
        airSpeedText_->clear();
        return;
    }
    const core::DriverDetails none;
    const core::DriverDetails& details = details_ != nullptr ? *details_ : none;
    // A radiator or bandpass box's air speed is its own port's, in the box itself; a
    // closed or vented box is the request's box.
    const int slot = box_->currentIndex() + 1;
    const bool typedBox =
        core::IsUserSlot(slot) && state_.EnclosureOf(slot) != core::EnclosureType::Standard;
    const core::AirSpeedDiameter found =
        typedBox ? core::DiameterForAirSpeed(state_, details, slot, request.count)
                 : core::DiameterForAirSpeed(state_, details, request);
    if (!found.Found()) {
        airSpeedText_->setText(QStringLiteral("Diameter for 17 m/s: ") +
                               Cell(core::AirSpeedDiameterProblem(found, details)));
        return;
    }
    const auto sized = [](double diameter, const core::PortDesign& port) {
        return Pattern(diameter, "#0.0") + QStringLiteral(" mm (length ") +
               Pattern(port.lengthMm, "#0.0") + QStringLiteral(" mm)");
    };
    const QString driveLevel =
        Cell(core::PlainDouble(found.driveLevelVolts, false)) + QStringLiteral(" V");
    QStringList lines;
    if (found.atPe) {
        lines << QStringLiteral("Diameter for 17 m/s at Pe (") + Pattern(found.driveVolts, "#0.0") +
                     QStringLiteral(" V): ") + sized(found.diameterMm, found.port);
    } else {
        lines << QStringLiteral("Diameter for 17 m/s at the drive level (") + driveLevel +
                     QStringLiteral("): ") + sized(found.diameterMm, found.port);
    }
    if (!found.Buildable()) {
        lines << Cell(core::AirSpeedPortNotBuildable);
    }
    if (found.atPe) {
        lines << QStringLiteral("At the drive level (") + driveLevel + QStringLiteral("): ") +
                     sized(found.driveLevelDiameterMm, found.driveLevelPort);
    } else {
        lines << QStringLiteral("No Pe given: sized at the drive level, not at full power");
    }
    airSpeedText_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace vantor::windows
