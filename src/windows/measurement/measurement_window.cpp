#include "windows/measurement/measurement_window.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "files/export_formats.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

namespace {

bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

MeasurementWindow::MeasurementWindow(MeasurementOverlay& overlay, const core::DesignState& state,
                                     platform::Services& services,
                                     const platform::DesignEvents& events, QWidget* parent)
    : ToolWindow(parent, services, QStringLiteral("MeasurementForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Measurement"), 6240, 3420),
      overlay_(overlay),
      state_(state) {
    constexpr int LabelLeft = 120;
    constexpr int LabelWidth = 2400;
    constexpr int FieldLeft = 2640;

    platform::SSPanel* filePanel = CreatePanel(QStringLiteral("File_panel"), 120, 120, 6000, 420);
    fileText_ = CreateLabel(filePanel, QStringLiteral("File_text"), QString(), 90, 75, 5820, 270);
    fileText_->setFont(platform::ArialFont(9, false));

    matchFrequency_ =
        CreateField(this, QStringLiteral("Match_Frequency_text"), FieldLeft, 780, 975, 255,
                    QStringLiteral("Enter the frequency in Hertz where the "
                                   "measurement meets the model"));
    CreateLabel(this, QStringLiteral("Match_Frequency_label"),
                QStringLiteral("Match &frequency (Hz)"), LabelLeft, 780, LabelWidth, 255,
                matchFrequency_);
    matchBox_ =
        CreateChoice(this, QStringLiteral("Match_Box_choice"),
                     {QStringLiteral("First charted box"), QStringLiteral("Box 1"),
                      QStringLiteral("Box 2"), QStringLiteral("Box 3"), QStringLiteral("Box 4"),
                      QStringLiteral("Box 5"), QStringLiteral("Box 6")},
                     FieldLeft, 1155, 2100, 330,
                     QStringLiteral("Choose the Box whose level the measurement meets"));
    CreateLabel(this, QStringLiteral("Match_Box_label"), QStringLiteral("Match &box"), LabelLeft,
                1200, LabelWidth, 255, matchBox_);

    platform::SSPanel* offsetPanel =
        CreatePanel(QStringLiteral("Offset_panel"), 120, 1680, 6000, 600);
    offsetText_ =
        CreateLabel(offsetPanel, QStringLiteral("Offset_text"), QString(), 90, 60, 5820, 480);
    offsetText_->setWordWrap(true);
    offsetText_->setFont(platform::ArialFont(9, false));

    loadButton_ =
        CreateButton(this, QStringLiteral("Load_button"), QStringLiteral("&Load…"), 120, 2460, 1815,
                     375, QStringLiteral("Choose a measured response or impedance file to show"));
    clearButton_ =
        CreateButton(this, QStringLiteral("Clear_button"), QStringLiteral("Clea&r Measurement"),
                     2040, 2460, 2160, 375, QStringLiteral("Take the measurement off the graph"));
    closeButton_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("&Close"),
                                4305, 2460, 1815, 375, QStringLiteral("Close the window (Esc)"));

    const std::vector<QWidget*> order{loadButton_, matchFrequency_, matchBox_, clearButton_,
                                      closeButton_};
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }
    // Enter or leaving the field takes the frequency.
    connect(matchFrequency_, &QLineEdit::editingFinished, this, [this] { MatchChosen(); });
    connect(matchBox_, &QComboBox::currentIndexChanged, this, [this] { MatchChosen(); });
    connect(loadButton_, &QPushButton::clicked, this, [this] { Load(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { ClearMeasurement(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // The offset is the one to the matched box as it is now.
    FollowDesign(events, [this] { Refresh(); });
    Refresh();
}

void MeasurementWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void MeasurementWindow::keyPressEvent(QKeyEvent* event) {
    // Enter in the match frequency (which takes it) or in the box list chooses nothing
    // more: only on a button does it press that button.
    if (IsEnter(*event) && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        event->accept();
        return;
    }
    ToolWindow::keyPressEvent(event);
}

void MeasurementWindow::Refresh() {
    // A long path keeps its start and its file name in view.
    fileText_->setText(overlay_.Loaded() ? fileText_->fontMetrics().elidedText(
                                               QStringLiteral("File: ") + Cell(overlay_.fileName),
                                               Qt::ElideMiddle, fileText_->width())
                                         : QStringLiteral("No measurement loaded"));
    fileText_->setToolTip(Cell(overlay_.fileName));
    matchFrequency_->setText(Cell(files::ExportNumber(overlay_.matchHz)));
    {
        const QSignalBlocker quiet(matchBox_);
        matchBox_->setCurrentIndex(overlay_.matchSlot >= core::FirstSlot &&
                                           overlay_.matchSlot <= core::LastSlot
                                       ? overlay_.matchSlot
                                       : 0);
    }
    clearButton_->setEnabled(overlay_.Loaded());
    // An impedance is drawn as measured: there is nothing to match.
    matchFrequency_->setEnabled(!overlay_.IsImpedance());
    matchBox_->setEnabled(!overlay_.IsImpedance());
    ShowOffset();
}

void MeasurementWindow::ShowOffset() {
    if (!overlay_.Loaded()) {
        offsetText_->clear();
        return;
    }
    // What the reader left out of the file follows what the offset is.
    QString note;
    if (!overlay_.note.empty()) {
        note = Cell(overlay_.note) + QLatin1Char('.');
        note = QLatin1Char(' ') + note.left(1).toUpper() + note.mid(1);
    }
    if (overlay_.IsImpedance()) {
        offsetText_->setText(
            QStringLiteral("An impedance: drawn as measured in the Impedance view.") + note);
        return;
    }
    const files::OffsetResult offset = overlay_.Offset(state_);
    if (!offset.ok) {
        offsetText_->setText(Cell(offset.message) +
                             QStringLiteral(" The measurement is drawn as measured.") + note);
        return;
    }
    const std::optional<int> box = overlay_.MatchBox(state_);
    offsetText_->setText(QStringLiteral("Offset %1: the measurement meets Box %2 at %3 Hz.")
                             .arg(Cell(graph::SignedDbText(offset.offset)))
                             .arg(box.value_or(0))
                             .arg(Cell(files::ExportNumber(overlay_.matchHz))) +
                         note);
}

void MeasurementWindow::MatchChosen() {
    const double hz = platform::CommitNumericField(matchFrequency_);
    const int slot = matchBox_->currentIndex();
    if (hz == overlay_.matchHz && slot == overlay_.matchSlot) {
        return;
    }
    overlay_.matchHz = hz;
    overlay_.matchSlot = slot;
    Changed();
}

void MeasurementWindow::Load() {
    platform::FileRequest ask;
    ask.kind = platform::FileKind::Measurement();
    ask.suggested = !lastFolder_.isEmpty() ? lastFolder_ : QDir::currentPath();
    // The bytes of the name as the file system has them: a name need not be UTF-8.
    const std::string chosen = Services().chooseFile(this, ask);
    if (chosen.empty()) {
        return;
    }
    const QString path = Cell(chosen);
    lastFolder_ = QFileInfo(path).absolutePath();
    if (const std::optional<std::string> problem = overlay_.Load(chosen)) {
        Services().Message(this, QLatin1String(core::ProductName),
                           QStringLiteral("The measurement ") + path +
                               QStringLiteral(" was not loaded:") +
                               QLatin1String(core::LineBreakText) + Cell(*problem),
                           platform::Icon::Exclamation);
        return;
    }
    Changed();
}

void MeasurementWindow::ClearMeasurement() {
    if (!overlay_.Loaded()) {
        return;
    }
    overlay_.Clear();
    Changed();
}

void MeasurementWindow::Changed() {
    Refresh();
    emit measurementChanged();
}

}  // namespace vantor::windows
