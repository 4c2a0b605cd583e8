/*
 * Shows the drivers of a library as table rows by way of two index lists. order_ holds every
 * driver in sorted order, and rows_ holds those of them that pass the filter, in the same
 * sequence, so a row's driver is library_.drivers[rows_[row]]. A new library or a new sort
 * rebuilds both lists, a new filter only rows_. The indices fit only the library they were made
 * from, so a change of library_ needs SortAll() and then Filter() before a row is read.
 */
#include "windows/library/library_table_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/geometry.h"

namespace vantor::windows {

using files::LibraryColumn;

namespace {

// A table column is a position in this array, and Headings runs in step with it, so both change
// together. headerData() also counts on the two text columns coming first.
constexpr std::array<LibraryColumn, 10> Columns = {
    LibraryColumn::Model, LibraryColumn::Manufacturer, LibraryColumn::Fs, LibraryColumn::Qts,
    LibraryColumn::Vas,   LibraryColumn::Re,           LibraryColumn::Sd, LibraryColumn::Xmax,
    LibraryColumn::Pe,    LibraryColumn::Ebp};

const std::array<const char16_t*, 10> Headings = {
    u"Model",       u"Manufacturer",  u"fs (Hz)",   u"Qts",    u"Vas (l)",
    u"Re (\u03A9)", u"Sd (cm\u00B2)", u"Xmax (mm)", u"Pe (W)", u"EBP (Hz)"};

}  // namespace

QString LibraryValueText(LibraryColumn column, double value) {
    int decimals = 1;
    switch (column) {
        case LibraryColumn::Qts:
        case LibraryColumn::Re:
            decimals = 2;
            break;
        case LibraryColumn::Pe:
        case LibraryColumn::Ebp:
            decimals = 0;
            break;
        case LibraryColumn::Vas: {
            // Three significant digits: a tweeter's 0.15 l as well as a woofer's 180 l.
            const double magnitude = std::floor(std::log10(std::max(std::abs(value), 1e-9)));
            // 0.15 has magnitude -1 and gets 3 decimals, "0.150"; 45 has magnitude 1 and gets 1,
            // "45.0"; 180 would get none but is held at 1, "180.0". The 1e-9 above keeps the
            // logarithm finite, so 0 reads "0.0000".
            decimals = std::clamp(2 - static_cast<int>(magnitude), 1, 4);
            break;
        }
        default:
            break;
    }
    return QString::number(value, 'f', decimals);
}

LibraryTableModel::LibraryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset makes views drop their selection and indexes, so a caller that wants the same driver
// chosen has to find it again by its file name.
void LibraryTableModel::SetLibrary(files::Library library) {
    beginResetModel();
    library_ = std::move(library);
    SortAll();
    Filter();
    endResetModel();
}

void LibraryTableModel::SetFilter(const files::LibraryFilter& filter) {
    beginResetModel();
    filter_ = filter;
    Filter();
    endResetModel();
}

// Starts again from 0, 1, 2 and so on, because the old list may have the wrong length for a new
// library.
void LibraryTableModel::SortAll() {
    order_.resize(library_.drivers.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    files::SortLibrary(order_, library_, column_, ascending_);
}

// With order_ {2, 0, 1} and driver 0 filtered out, rows_ becomes {2, 1}.
void LibraryTableModel::Filter() {
    rows_.clear();
    for (const std::size_t index : order_) {
        if (files::MatchesFilter(library_.drivers[index], filter_)) {
            rows_.push_back(index);
        }
    }
}

// The pointer leads into library_.drivers and holds only until the next SetLibrary().
const files::LibraryDriver* LibraryTableModel::DriverAt(int row) const {
    if (row < 0 || row >= Shown()) {
        return nullptr;
    }
    return &library_.drivers[rows_[static_cast<std::size_t>(row)]];
}

// Only the rows on show are searched, so -1 can also mean a driver that the filter hides.
int LibraryTableModel::RowOfFile(const std::string& file) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (library_.drivers[rows_[row]].file == file) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// The table is flat: a valid parent is a cell, and cells have no rows below them.
int LibraryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Shown();
}

int LibraryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
    const files::LibraryDriver* driver = DriverAt(index.row());
    if (driver == nullptr || index.column() < 0 || index.column() >= columnCount()) {
        return {};
    }
    const LibraryColumn column = Columns[static_cast<std::size_t>(index.column())];
    const bool text = column == LibraryColumn::Model || column == LibraryColumn::Manufacturer;
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(text ? (Qt::AlignLeft | Qt::AlignVCenter)
                                        : (Qt::AlignRight | Qt::AlignVCenter));
    }
    if (role == Qt::ToolTipRole && index.column() == 0) {
        // The description and the file, which the columns do not show.
        QString tip = platform::FromStd(driver->description);
        if (!tip.isEmpty()) {
            tip += QLatin1Char('\n');
        }
        return tip + platform::FromStd(driver->file);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (column == LibraryColumn::Model) {
        return platform::FromStd(driver->model);
    }
    if (column == LibraryColumn::Manufacturer) {
        return platform::FromStd(driver->manufacturer);
    }
    const std::optional<double> value = files::ColumnValue(*driver, column);
    // A value that is missing or not finite leaves its cell blank.
    if (!value.has_value() || !std::isfinite(*value)) {
        return QString();
    }
    return LibraryValueText(column, *value);
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf16(Headings[static_cast<std::size_t>(section)]);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(section < 2 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                               : (Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

void LibraryTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    // Views may make persistent indexes in answer to this signal, so the list is fetched after it
    // and before the rows move.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current cell follow their drivers to their new rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> drivers;
    drivers.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        // rows_ still has the old order here. The place in the library is noted because sorting
        // does not change it.
        drivers.push_back(rows_[static_cast<std::size_t>(index.row())]);
    }
    column_ = Columns[static_cast<std::size_t>(column)];
    ascending_ = order == Qt::AscendingOrder;
    SortAll();
    Filter();
    if (!before.isEmpty()) {
        // This turns rows_ around: rows_ {2, 0} in a library of three gives {1, -1, 0}. The filter
        // is the same as before, so each noted driver still has a row.
        std::vector<int> rowOf(library_.drivers.size(), -1);
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            rowOf[rows_[row]] = static_cast<int>(row);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            // The new indexes go in the sequence of the old ones, because
            // changePersistentIndexList() pairs the two lists by position.
            after << index(rowOf[drivers[static_cast<std::size_t>(i)]], before[i].column());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace vantor::windows
