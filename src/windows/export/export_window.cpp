#include "windows/export/export_window.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>

#include "core/graph_geometry.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "files/export_formats.h"
#include "files/file_io.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

namespace {

QString Number(double value) {
    return Cell(files::ExportNumber(value));
}

const char* Extension(ExportKind kind) {
    return kind == ExportKind::Frd ? ".frd" : ".zma";
}

}  // namespace

ExportWindow::ExportWindow(core::DesignState& state, const core::DriverDetails& details,
                           platform::Services& services, const platform::DesignEvents& events,
                           QWidget* parent)
    : ToolWindow(parent, services, QStringLiteral("ExportForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Export"), 6240, 4260),
      state_(state),
      details_(details) {
    constexpr int LabelLeft = 120;
    constexpr int LabelWidth = 2400;
    constexpr int FieldLeft = 2640;
    box_ = CreateChoice(this, QStringLiteral("Box_choice"),
                        {QStringLiteral("Box 1"), QStringLiteral("Box 2"), QStringLiteral("Box 3"),
                         QStringLiteral("Box 4"), QStringLiteral("Box 5 (Keele's Alignment)"),
                         QStringLiteral("Box 6 (Dovan's Alignment)")},
                        FieldLeft, 195, 3480, 330,
                        QStringLiteral("Choose the Box to export (only Boxes with a response)"));
    CreateLabel(this, QStringLiteral("Box_label"), QStringLiteral("&Box"), LabelLeft, 240,
                LabelWidth, 255, box_);
    format_ = CreateChoice(this, QStringLiteral("Format_choice"),
                           {QStringLiteral("FRD: frequency, level, phase"),
                            QStringLiteral("ZMA: frequency, impedance, phase")},
                           FieldLeft, 645, 3480, 330,
                           QStringLiteral("Choose the response (FRD) or the impedance (ZMA)"));
    CreateLabel(this, QStringLiteral("Format_label"), QStringLiteral("&Format"), LabelLeft, 690,
                LabelWidth, 255, format_);

    from_ = CreateField(this, QStringLiteral("From_text"), FieldLeft, 1140, 975, 255,
                        QStringLiteral("Enter the lowest frequency in Hertz"));
    CreateLabel(this, QStringLiteral("From_label"), QStringLiteral("F&rom (Hz)"), LabelLeft, 1140,
                LabelWidth, 255, from_);
    to_ = CreateField(this, QStringLiteral("To_text"), FieldLeft, 1560, 975, 255,
                      QStringLiteral("Enter the highest frequency in Hertz"));
    CreateLabel(this, QStringLiteral("To_label"), QStringLiteral("&To (Hz)"), LabelLeft, 1560,
                LabelWidth, 255, to_);
    pointsPerOctave_ = CreateField(this, QStringLiteral("Points_text"), FieldLeft, 1980, 975, 255,
                                   QStringLiteral("Enter the number of points per octave"));
    CreateLabel(this, QStringLiteral("Points_label"), QStringLiteral("&Points per octave"),
                LabelLeft, 1980, LabelWidth, 255, pointsPerOctave_);
    drive_ = CreateField(this, QStringLiteral("Drive_text"), FieldLeft, 2400, 975, 255,
                         QStringLiteral("Enter the drive level in Volts RMS (2.83 V = 1 W into 8 "
                                        "ohms)"));
    CreateLabel(this, QStringLiteral("Drive_label"), QStringLiteral("&Drive level (V)"), LabelLeft,
                2400, LabelWidth, 255, drive_);

    platform::SSPanel* notePanel = CreatePanel(QStringLiteral("Note_panel"), 120, 2835, 6000, 600);
    note_ = CreateLabel(notePanel, QStringLiteral("Note_text"), QString(), 90, 60, 5820, 480);
    note_->setWordWrap(true);
    note_->setFont(platform::ArialFont(9, false));

    exportButton_ =
        CreateButton(this, QStringLiteral("Export_button"), QStringLiteral("E&xport…"), 4305, 1110,
                     1815, 375, QStringLiteral("Choose the file name and write the file"));
    exportButton_->setDefault(true);
    closeButton_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("&Close"),
                                4305, 1650, 1815, 375, QStringLiteral("Close the window (Esc)"));

    const files::ExportRange range;
    from_->setText(Number(range.from));
    to_->setText(Number(range.to));
    pointsPerOctave_->setText(QString::number(range.pointsPerOctave));
    drive_->setText(Number(details_.DriveVolts()));

    const std::vector<QWidget*> order{box_,   format_,       from_,       to_, pointsPerOctave_,
                                      drive_, exportButton_, closeButton_};
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }
    connect(box_, &QComboBox::currentIndexChanged, this, [this] { ShowLevelNote(); });
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { ShowLevelNote(); });
    connect(drive_, &QLineEdit::textChanged, this, [this] { ShowLevelNote(); });
    connect(exportButton_, &QPushButton::clicked, this, [this] { Export(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // The boxes that have a response, and the level note, follow the design.
    FollowDesign(events, [this] { Refresh(); });
    Refresh();
}

void ExportWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void ExportWindow::Refresh() {
    auto* model = qobject_cast<QStandardItemModel*>(box_->model());
    int firstEvaluated = -1;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const bool evaluated = BoxEvaluated(state_, slot);
        if (model != nullptr) {
            model->item(slot - 1)->setEnabled(evaluated);
        }
        if (core::IsUserSlot(slot)) {
            // A radiator or bandpass box says what it is beside its number.
            QString text = QStringLiteral("Box %1").arg(slot);
            if (state_.EnclosureOf(slot) != core::EnclosureType::Standard) {
                text += QStringLiteral(" (") + Cell(core::BoxTypeName(state_, slot)) +
                        QStringLiteral(")");
            }
            box_->setItemText(slot - 1, text);
        }
        if (evaluated && firstEvaluated < 0) {
            firstEvaluated = slot - 1;
        }
    }
    // A box that lost its response gives way to the first one that has one.
    if (!BoxEvaluated(state_, box_->currentIndex() + 1) && firstEvaluated >= 0) {
        box_->setCurrentIndex(firstEvaluated);
    }
    exportButton_->setEnabled(firstEvaluated >= 0);
    ShowLevelNote();
}

void ExportWindow::ShowLevelNote() {
    const int slot = box_->currentIndex() + 1;
    if (format_->currentIndex() == 1) {
        const std::vector<core::DetailField> missing =
            core::MissingDetails(core::Quantity::ImpedanceMagnitude, details_);
        note_->setText(missing.empty()
                           ? QStringLiteral("Impedance in ohms and its phase in degrees.")
                           : QStringLiteral("The impedance needs the driver's ") +
                                 Cell(core::DetailNamesText(missing)) + QStringLiteral("."));
        return;
    }
    const double volts = core::LeadingNumber(platform::ToStd(drive_->text()));
    if (FrdGivesSpl(state_, details_, slot, volts)) {
        note_->setText(
            QStringLiteral("Level in dB SPL at 1 m at the drive level, and the phase "
                           "in degrees."));
    } else {
        note_->setText(QStringLiteral("Level in dB relative to the pass band (the SPL needs the "
                                      "driver's ") +
                       Cell(core::DetailNamesText(core::NeededDetails(core::Quantity::Spl))) +
                       QStringLiteral("), and the phase in degrees."));
    }
}

ExportRequest ExportWindow::Request() {
    ExportRequest request;
    request.slot = box_->currentIndex() + 1;
    request.kind = format_->currentIndex() == 1 ? ExportKind::Zma : ExportKind::Frd;
    request.range.from = platform::CommitNumericField(from_);
    request.range.to = platform::CommitNumericField(to_);
    const double points = platform::CommitNumericField(pointsPerOctave_);
    // The field holds at most 32767; a fraction counts as the whole number below it.
    request.range.pointsPerOctave = static_cast<int>(points);
    request.driveVolts = platform::CommitNumericField(drive_);
    return request;
}

QWidget* ExportWindow::RefusedControl(const ExportRequest& request) {
    if (!BoxEvaluated(state_, request.slot)) {
        return box_;
    }
    if (core::DetailRefusal(core::DetailField::Volts, request.driveVolts, 0.0)) {
        return drive_;
    }
    const files::ExportRange& range = request.range;
    if (!(range.from > 0.0)) {
        return from_;
    }
    if (range.pointsPerOctave < 1 || range.pointsPerOctave > files::MaxPointsPerOctave) {
        return pointsPerOctave_;
    }
    if (!files::ExportFrequencies(range).ok) {
        return to_;
    }
    return format_;
}

QString ExportWindow::SuggestedPath(const ExportRequest& request) const {
    const QString name =
        QStringLiteral("Box %1").arg(request.slot) + QLatin1String(Extension(request.kind));
    const QFileInfo speaker(Cell(state_.CurrentFileName));
    if (state_.CurrentFileName.empty() || state_.CurrentFileName == "Untitled") {
        return QDir::current().filePath(name);
    }
    return speaker.dir().filePath(speaker.completeBaseName() + QLatin1Char(' ') + name);
}

void ExportWindow::Export() {
    const ExportRequest request = Request();
    const files::ExportText text = MakeExport(state_, details_, request);
    if (!text.ok) {
        RefuseField(RefusedControl(request), Cell(text.message));
        return;
    }
    platform::FileRequest ask;
    ask.kind = request.kind == ExportKind::Frd ? platform::FileKind::Response()
                                               : platform::FileKind::Impedance();
    ask.suggested = SuggestedPath(request);
    ask.save = true;
    // The bytes of the name as the file system has them: a name need not be UTF-8.
    std::string path = Services().chooseFile(this, ask);
    if (path.empty()) {
        return;
    }
    if (QFileInfo(Cell(path)).suffix().isEmpty()) {
        path += Extension(request.kind);
    }
    Write(path, text.text);
}

bool ExportWindow::Write(const std::string& path, const std::string& text) {
    // Written as the speaker file is: the old file is replaced only by the complete new
    // one, through a short temporary name, so every name the file system takes works.
    const std::optional<files::FileError> error = files::WriteBytesAtomically(path, text);
    if (error) {
        Services().Message(this, QLatin1String(core::ProductName),
                           QStringLiteral("The export could not be written to ") + Cell(path) +
                               QStringLiteral(":") + QLatin1String(core::LineBreakText) +
                               Cell(files::WriteErrorText(*error)),
                           platform::Icon::Exclamation);
    }
    return !error;
}

}  // namespace vantor::windows
