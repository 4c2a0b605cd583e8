#include "windows/library/best_driver_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "windows/library/library_controls.h"

namespace vantor::windows {

using platform::FromStd;

namespace {

const QString Title = QStringLiteral("Find Best Driver");

// The largest peak above 0 dB the search takes, as the Optimise window's field takes it.
constexpr double HighestPeakDb = 20.0;

std::optional<double> Number(const QLineEdit* field) {
    QString text = field->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(number ? (Qt::AlignRight | Qt::AlignVCenter)
                                  : (Qt::AlignLeft | Qt::AlignVCenter));
    return item;
}

}  // namespace

BestDriverDialog::BestDriverDialog(platform::Services& services, QWidget* parent, unsigned threads)
    : QDialog(parent), services_(services), threads_(threads) {
    setObjectName(QStringLiteral("Best_Driver"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    platform::KeepWindowInView(this);
    setFont(platform::ArialFont(9));
    CreateControls();
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, &BestDriverDialog::Poll);
    SetRunning(false);
}

BestDriverDialog::~BestDriverDialog() {
    StopAndWait();
}

void BestDriverDialog::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* limits = new QFormLayout;
    maxVb_ = new QLineEdit(this);
    maxVb_->setObjectName(QStringLiteral("MaxVb_text"));
    maxVb_->setFont(platform::ArialFont(9, false));
    maxVb_->setFixedWidth(90);
    peak_ = new QLineEdit(QStringLiteral("1"), this);
    peak_->setObjectName(QStringLiteral("Peak_text"));
    peak_->setFont(platform::ArialFont(9, false));
    peak_->setFixedWidth(90);
    closed_ = new QCheckBox(QStringLiteral("Cl&osed box"), this);
    closed_->setObjectName(QStringLiteral("Closed_Check"));
    limits->addRow(QStringLiteral("&Largest box (l):"), maxVb_);
    limits->addRow(QStringLiteral("Highest &peak (dB):"), peak_);
    limits->addRow(QString(), closed_);

    find_ = MakeLibraryButton(this, "Find_Button", QStringLiteral("&Find"));
    cancel_ = MakeLibraryButton(this, "Cancel_Button", QStringLiteral("&Cancel"));
    auto* run = new QHBoxLayout;
    run->addLayout(limits);
    run->addStretch(1);
    auto* runButtons = new QVBoxLayout;
    runButtons->addWidget(find_);
    runButtons->addWidget(cancel_);
    runButtons->addStretch(1);
    run->addLayout(runButtons);
    layout->addLayout(run);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Progress_Bar"));
    progress_->setFormat(QStringLiteral("%v of %m drivers"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    layout->addWidget(progress_);

    ranking_ = new QTableWidget(0, 7, this);
    ranking_->setObjectName(QStringLiteral("Ranking_Table"));
    ranking_->setFont(platform::ArialFont(9, false));
    ranking_->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Model"),
                                         QStringLiteral("Manufacturer"), QStringLiteral("Vb (l)"),
                                         QStringLiteral("fb (Hz)"), QStringLiteral("f3 (Hz)"),
                                         QStringLiteral("Peak (dB)")});
    ranking_->horizontalHeader()->setFont(platform::ArialFont(9));
    ranking_->verticalHeader()->hide();
    ranking_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ranking_->verticalHeader()->setDefaultSectionSize(ranking_->fontMetrics().height() + 6);
    ranking_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ranking_->setSelectionMode(QAbstractItemView::SingleSelection);
    ranking_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ranking_->setTabKeyNavigation(false);
    ranking_->setWordWrap(false);
    const std::array<int, 7> widths{5, 14, 16, 7, 7, 7, 8};
    const QFontMetrics metrics(ranking_->font());
    for (std::size_t column = 0; column < widths.size(); ++column) {
        ranking_->setColumnWidth(static_cast<int>(column),
                                 metrics.averageCharWidth() * widths[column] + 16);
    }
    ranking_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(ranking_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary_Label"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    use_ = MakeLibraryButton(this, "Use_Button", QStringLiteral("&Use"));
    close_ = MakeLibraryButton(this, "Close_Button", QStringLiteral("Clo&se"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(use_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(find_, &QPushButton::clicked, this, &BestDriverDialog::Find);
    connect(cancel_, &QPushButton::clicked, this, &BestDriverDialog::Cancel);
    connect(use_, &QPushButton::clicked, this, &BestDriverDialog::UseSelected);
    connect(close_, &QPushButton::clicked, this, &BestDriverDialog::reject);
    connect(ranking_, &QTableWidget::cellDoubleClicked, this, [this] { UseSelected(); });
    connect(ranking_, &QTableWidget::itemSelectionChanged, this, [this] {
        use_->setEnabled(!Running() && DriverAtRank(ranking_->currentRow()) != nullptr);
    });

    setTabOrder(maxVb_, peak_);
    setTabOrder(peak_, closed_);
    setTabOrder(closed_, find_);
    setTabOrder(find_, cancel_);
    setTabOrder(cancel_, ranking_);
    setTabOrder(ranking_, use_);
    setTabOrder(use_, close_);
    resize(std::max(metrics.averageCharWidth() * 64 + 7 * 16 + 60, 560), 480);
}

void BestDriverDialog::SetLibrary(const files::Library& library) {
    if (Running()) {
        return;
    }
    library_.clear();
    drivers_.clear();
    for (const files::LibraryDriver& driver : library.drivers) {
        if (driver.fs.value_or(0.0) > 0.0 && driver.qts.value_or(0.0) > 0.0 &&
            driver.vas.value_or(0.0) > 0.0) {
            library_.push_back(driver);
            drivers_.push_back(core::Driver{static_cast<float>(*driver.fs),
                                            static_cast<float>(*driver.qts),
                                            static_cast<float>(*driver.vas)});
        }
    }
    result_ = {};
    ranking_->setRowCount(0);
    progress_->setRange(0, std::max<int>(1, static_cast<int>(drivers_.size())));
    progress_->setValue(0);
    const auto unusable = library.drivers.size() - drivers_.size();
    QString text = QStringLiteral("%1 drivers of the library can be ranked.").arg(drivers_.size());
    if (unusable > 0) {
        text += QStringLiteral(" %1 without fs, Qts or Vas are left out.").arg(unusable);
    }
    summary_->setText(text);
    use_->setEnabled(false);
}

const files::LibraryDriver* BestDriverDialog::DriverAtRank(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= result_.ranking.size()) {
        return nullptr;
    }
    const std::size_t index = result_.ranking[static_cast<std::size_t>(row)].index;
    return index < library_.size() ? &library_[index] : nullptr;
}

void BestDriverDialog::Find() {
    if (Running()) {
        return;
    }
    const std::optional<double> maxVb = Number(maxVb_);
    // The optimiser's smallest box: a box of 0.002 litre or less cannot be evaluated.
    if (!maxVb.has_value() || *maxVb <= 0.002) {
        services_.Message(this, Title,
                          QStringLiteral("Largest box must be a number of litres above 0.002."),
                          platform::Icon::Exclamation);
        maxVb_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<double> peak = Number(peak_);
    if (!peak.has_value() || *peak < 0.0 || *peak > HighestPeakDb) {
        services_.Message(
            this, Title,
            QStringLiteral("Highest peak must be a number of dB from 0 to %1.").arg(HighestPeakDb),
            platform::Icon::Exclamation);
        peak_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (drivers_.empty()) {
        services_.Message(
            this, Title,
            QStringLiteral("The library holds no driver with fs, Qts and Vas to rank."),
            platform::Icon::Exclamation);
        return;
    }
    core::OptimiserRequest request;
    request.maxVb = *maxVb;
    request.maxPeakDb = *peak;
    request.kind = closed_->isChecked() ? core::BoxKind::Sealed : core::BoxKind::Vented;

    result_ = {};
    ranking_->setRowCount(0);
    control_ = std::make_unique<core::RankingControl>();
    finished_ = false;
    progress_->setRange(0, static_cast<int>(drivers_.size()));
    progress_->setValue(0);
    summary_->setText(QStringLiteral("Ranking %1 drivers…").arg(drivers_.size()));
    SetRunning(true);
    core::RankingControl* control = control_.get();
    worker_ = std::thread([this, request, control] {
        pending_ = core::RankDrivers(drivers_, request, control, threads_);
        finished_ = true;
    });
    poll_.start();
}

void BestDriverDialog::Cancel() {
    if (control_ != nullptr && Running()) {
        control_->cancel = true;
        summary_->setText(QStringLiteral("Stopping…"));
    }
}

void BestDriverDialog::Poll() {
    if (control_ != nullptr) {
        progress_->setValue(static_cast<int>(control_->done.load()));
    }
    if (!finished_) {
        return;
    }
    poll_.stop();
    worker_.join();
    result_ = std::move(pending_);
    pending_ = {};
    SetRunning(false);
    ShowResult();
    emit rankingEnded();
}

void BestDriverDialog::ShowResult() {
    const std::size_t done = control_ != nullptr ? control_->done.load() : drivers_.size();
    progress_->setValue(static_cast<int>(result_.cancelled ? done : drivers_.size()));
    ranking_->setRowCount(static_cast<int>(result_.ranking.size()));
    for (std::size_t row = 0; row < result_.ranking.size(); ++row) {
        const core::RankedDriver& ranked = result_.ranking[row];
        const files::LibraryDriver& driver = library_[ranked.index];
        const int r = static_cast<int>(row);
        ranking_->setItem(r, 0, Cell(QString::number(row + 1), true));
        ranking_->setItem(r, 1, Cell(FromStd(driver.model), false));
        ranking_->setItem(r, 2, Cell(FromStd(driver.manufacturer), false));
        ranking_->setItem(r, 3, Cell(QString::number(ranked.vb, 'f', 1), true));
        ranking_->setItem(
            r, 4,
            Cell(ranked.fb > 0.0f ? QString::number(ranked.fb, 'f', 1) : QStringLiteral("closed"),
                 true));
        // An f3 off the sweep is said as the designer says it, not as a number.
        QString f3 = QString::number(ranked.f3, 'f', 1);
        if (ranked.f3Kind == core::F3Kind::Below10Hz) {
            f3 = QStringLiteral("< 10");
        } else if (ranked.f3Kind == core::F3Kind::Above800Hz) {
            f3 = QStringLiteral("> 800");
        }
        ranking_->setItem(r, 5, Cell(f3, true));
        ranking_->setItem(r, 6, Cell(QString::number(ranked.peakDb, 'f', 2), true));
    }
    QStringList lines;
    if (result_.cancelled) {
        lines << QStringLiteral("Cancelled after %1 of %2 drivers: the ranking holds those done.")
                     .arg(done)
                     .arg(drivers_.size());
    }
    lines << (result_.leftOut == 1
                  ? QStringLiteral("1 driver cannot meet the limits.")
                  : QStringLiteral("%1 drivers cannot meet the limits.").arg(result_.leftOut));
    summary_->setText(lines.join(QLatin1Char(' ')));
    if (!result_.ranking.empty()) {
        ranking_->selectRow(0);
    }
    use_->setEnabled(DriverAtRank(ranking_->currentRow()) != nullptr);
    // On to the ranking, where Use takes the row chosen.
    if (isVisible()) {
        if (result_.ranking.empty()) {
            find_->setFocus(Qt::OtherFocusReason);
        } else {
            ranking_->setFocus(Qt::OtherFocusReason);
        }
    }
}

void BestDriverDialog::SetRunning(bool running) {
    find_->setEnabled(!running);
    cancel_->setEnabled(running);
    maxVb_->setEnabled(!running);
    peak_->setEnabled(!running);
    closed_->setEnabled(!running);
    use_->setEnabled(!running && DriverAtRank(ranking_->currentRow()) != nullptr);
    if (running) {
        cancel_->setFocus(Qt::OtherFocusReason);
    } else if (cancel_->hasFocus() || focusWidget() == nullptr) {
        find_->setFocus(Qt::OtherFocusReason);
    }
}

void BestDriverDialog::UseSelected() {
    const files::LibraryDriver* driver = DriverAtRank(ranking_->currentRow());
    if (driver == nullptr || Running()) {
        return;
    }
    const auto row = static_cast<std::size_t>(ranking_->currentRow());
    const core::RankedDriver& ranked = result_.ranking[row];
    const files::SpeakerFile speaker = driver->speaker;
    emit driverChosen(speaker);
    QString model = FromStd(driver->model).trimmed();
    if (model.isEmpty()) {
        model = FromStd(driver->file);
    }
    summary_->setText(model +
                      QStringLiteral(" is now the design's driver (its boxes are unchanged); its "
                                     "best box here: %1 l")
                          .arg(QString::number(ranked.vb, 'f', 1)) +
                      (ranked.fb > 0.0f
                           ? QStringLiteral(" at %1 Hz.").arg(QString::number(ranked.fb, 'f', 1))
                           : QStringLiteral(", closed.")));
}

void BestDriverDialog::StopAndWait() {
    if (!worker_.joinable()) {
        return;
    }
    control_->cancel = true;
    worker_.join();
    poll_.stop();
    result_ = std::move(pending_);
    pending_ = {};
}

void BestDriverDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Running()) {
        cancel_->setFocus(Qt::OtherFocusReason);
    } else {
        maxVb_->setFocus(Qt::OtherFocusReason);
        maxVb_->selectAll();
    }
}

void BestDriverDialog::reject() {
    if (Running()) {
        // Closing stops the work: what was done shows when the dialog is opened again.
        StopAndWait();
        SetRunning(false);
        ShowResult();
        emit rankingEnded();
    }
    QDialog::reject();
}

}  // namespace vantor::windows
