#include "windows/alignments/alignments_window.h"

#include <array>

#include "core/alignment.h"
#include "core/number_text.h"
#include "platform/messages.h"

namespace vantor::windows {

namespace {

constexpr int Columns = 8;

QString Pattern(double value, const char* pattern) {
    return Cell(core::PatternDouble(value, pattern));
}

QString F3Cell(const core::AlignmentRow& row) {
    switch (row.f3Kind) {
        case core::F3Kind::Below10Hz:
            return QStringLiteral("< 10");
        case core::F3Kind::Above800Hz:
            return QStringLiteral("> 800");
        case core::F3Kind::Crossing:
            break;
    }
    return Pattern(row.f3, "#.0");
}

// Name, Kind, Vb, fb, f3, Peak, Qtc, Note; a box that does not exist shows only its
// name, kind and why.
std::array<QString, Columns> RowCells(const core::AlignmentRow& row) {
    const bool sealed = row.kind == core::BoxKind::Sealed;
    std::array<QString, Columns> cells;
    cells[0] = Cell(row.name);
    cells[1] = sealed ? QStringLiteral("Closed") : QStringLiteral("Vented");
    if (row.exists) {
        cells[2] = Pattern(row.vb, "#0.0");
        cells[3] = sealed ? QStringLiteral("0") : Pattern(row.fb, "#0.0");
        cells[4] = F3Cell(row);
        cells[5] = Pattern(row.peakDb, "#0.00");
        cells[6] = sealed ? Pattern(row.qtc, "#0.000") : QString();
    }
    cells[7] = Cell(row.note);
    return cells;
}

}  // namespace

AlignmentsWindow::AlignmentsWindow(QWidget* parent, const core::DesignState& state,
                                   platform::Services& services,
                                   const platform::DesignEvents& events)
    : ToolWindow(parent, services, QStringLiteral("AlignmentsForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Alignments"), 12240, 6000),
      state_(state) {
    table_ = CreateTable(
        this, QStringLiteral("Alignments_table"),
        {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Vb (l)"),
         QStringLiteral("fb (Hz)"), QStringLiteral("f3 (Hz)"), QStringLiteral("Peak (dB)"),
         QStringLiteral("Qtc"), QStringLiteral("Note")},
        {1950, 900, 900, 900, 900, 1050, 750, 4500}, 120, 480, 12000, 4140,
        QStringLiteral("Choose a box with the arrow keys; Put in Box copies it into a user box"));
    CreateLabel(this, QStringLiteral("Alignments_label"), QStringLiteral("&Alignments"), 120, 180,
                1500, 255, table_);
    driverText_ =
        CreateLabel(this, QStringLiteral("Driver_text"), QString(), 1800, 180, 10320, 255);
    missingText_ =
        CreateLabel(this, QStringLiteral("Missing_text"), QString(), 120, 600, 12000, 255);
    missingText_->hide();

    putInBoxRow_ = CreatePutInBoxRow(4780, 10305,
                                     QStringLiteral("Copy the chosen alignment into the user box"));
    setTabOrder(table_, putInBoxRow_.boxNumber);

    connect(table_, &QTableWidget::currentCellChanged, this, &AlignmentsWindow::CurrentRowChanged);
    connect(putInBoxRow_.putInBox, &QPushButton::clicked, this, &AlignmentsWindow::PutInBox);
    // The table is always the driver's as it is now, and so is the box Put in Box takes.
    FollowDesign(events, [this] { Refresh(); });
    Refresh();
}

void AlignmentsWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void AlignmentsWindow::Refresh() {
    driverText_->setText(DriverText(state_));
    rows_ = core::ClassicAlignments(state_.DriverValues());
    const bool usable = core::CheckParameters(state_).AllUsable();
    const int keep = table_->currentRow();
    table_->setRowCount(0);
    if (!usable) {
        // Every row would only repeat the reason: say it once instead of a table.
        missingText_->setText(QStringLiteral("No alignments: ") +
                              Cell(rows_.empty() ? std::string() : rows_.front().note));
        rows_.clear();
    }
    table_->setVisible(usable);
    missingText_->setVisible(!usable);
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto cells = RowCells(rows_[r]);
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(c)]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c >= 2 && c <= 6) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (c == Columns - 1) {
                item->setToolTip(item->text());  // a long note, whole
            }
            if (!rows_[r].exists) {
                item->setForeground(QColor(96, 96, 96));
            }
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    if (!rows_.empty()) {
        const int row = keep >= 0 && keep < static_cast<int>(rows_.size()) ? keep : 0;
        table_->setCurrentCell(row, 0);
    }
    CurrentRowChanged();
}

void AlignmentsWindow::CurrentRowChanged() {
    const int row = table_->currentRow();
    putInBoxRow_.putInBox->setEnabled(row >= 0 && row < static_cast<int>(rows_.size()) &&
                                      rows_[static_cast<std::size_t>(row)].exists);
}

void AlignmentsWindow::PutInBox() {
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size()) ||
        !rows_[static_cast<std::size_t>(row)].exists) {
        Services().beep();
        return;
    }
    // The volume and tuning as the row shows them («36.0», not 35.99633): the designer's
    // fields then hold what the table says.
    const float vb = ShownNumber(table_->item(row, 2)->text());
    const float fb = ShownNumber(table_->item(row, 3)->text());
    emit boxPutIn(putInBoxRow_.boxNumber->value(), vb, fb);
}

}  // namespace vantor::windows
