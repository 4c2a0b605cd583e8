// The table of the Library window: the drivers of a files::Library that pass the filter,
// in the chosen order, as a list of indices into the library. Filtering and sorting only
// rebuild that list, so a library of thousands of drivers follows each key typed.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "files/driver_library.h"

namespace vantor::windows {

class LibraryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LibraryTableModel(QObject* parent = nullptr);

    // A library read afresh; the filter and the order stay.
    void SetLibrary(files::Library library);
    const files::Library& Library() const { return library_; }
    void SetFilter(const files::LibraryFilter& filter);

    // The driver shown in a row, or nullptr.
    const files::LibraryDriver* DriverAt(int row) const;
    // The row showing the driver of this file name, or -1.
    int RowOfFile(const std::string& file) const;
    int Shown() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // Every driver in the chosen order (made again when the library or the order
    // changes), then the rows: those of it that pass the filter, so that a key typed in
    // the search filters without sorting again.
    void SortAll();
    void Filter();

    files::Library library_;
    files::LibraryFilter filter_;
    files::LibraryColumn column_ = files::LibraryColumn::Model;
    bool ascending_ = true;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> rows_;
};

// A number as the table shows it: fs and Sd and Xmax with one decimal, Qts and Re with
// two, Pe and EBP whole, Vas with three significant digits and at least one decimal.
QString LibraryValueText(files::LibraryColumn column, double value);

}  // namespace vantor::windows
