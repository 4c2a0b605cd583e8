/*
 * Runs the window over a folder of drivers: a filtered table and the commands to use, add, remove,
 * import and rank them. The folder is the source of what is shown, so a command that changes it
 * has Reload() read it again. Reloading and filtering reset the model and lose the selection,
 * which is why both remember the chosen driver by file name and select it afterwards. Driver
 * pointers lead into the model's library and do not outlive a reload. A chosen driver leaves the
 * window through the driverChosen signal.
 */
#include "windows/library/library_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <utility>

#include "core/alignment.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "windows/library/best_driver_dialog.h"
#include "windows/library/import_dialog.h"
#include "windows/library/library_controls.h"

namespace vantor::windows {

using platform::FromStd;
using platform::ToStd;

namespace {

const QString Title = QStringLiteral("Driver Library");

QLineEdit* MakeField(QWidget* parent, const char* name, int width) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(platform::ArialFont(9, false));
    // A width of 0 leaves the field to its layout, as the search field needs to span the grid.
    if (width > 0) {
        field->setFixedWidth(width);
    }
    return field;
}

// A limit's text: empty is no limit; a number with a point or a comma; anything else is
// named in `problems` and leaves the limit out.
std::optional<double> Limit(const QLineEdit* field, const QString& name, QStringList& problems) {
    QString text = field->text().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // With the comma made a point, "0,38" and "0.38" both give 0.38, while "1,234.5" becomes
    // "1.234.5" and is reported as no number.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        problems << QStringLiteral("%1 is not a number").arg(name);
        return std::nullopt;
    }
    return value;
}

// A driver with a blank model goes by its file name, so questions and messages have something to
// call it.
QString DriverName(const files::LibraryDriver& driver) {
    QString name = FromStd(driver.model).trimmed();
    if (name.isEmpty()) {
        name = FromStd(driver.file);
    }
    return name;
}

}  // namespace

LibraryWindow::LibraryWindow(const core::DesignState& state, const core::DriverDetails& details,
                             platform::Services& services,
                             std::function<files::FieldTexts()> currentTexts, std::string folder,
                             QWidget* parent)
    : QDialog(parent),
      state_(state),
      details_(details),
      services_(services),
      currentTexts_(std::move(currentTexts)),
      folder_(std::move(folder)) {
    setObjectName(QStringLiteral("Library"));
    setWindowTitle(Title);
    setModal(false);
    // Sizable, with a maximise button; no help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // A window manager that minimises it anyway sees it come straight back.
    platform::KeepWindowInView(this);
    setFont(platform::ArialFont(9));
    // The controls come first, since Reload() fills the model and sets the labels and buttons.
    CreateControls();
    Reload();
    search_->setFocus(Qt::OtherFocusReason);
}

// Left to Qt, this child would be deleted only in the base class destructor, after the window's
// own members are gone.
LibraryWindow::~LibraryWindow() {
    // A ranking still running stops before the drivers it reads go.
    delete bestDriver_;
    bestDriver_ = nullptr;
}

void LibraryWindow::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Searc&h:"), this);
    searchLabel->setObjectName(QStringLiteral("Search_Label"));
    search_ = MakeField(this, "Search_text", 0);
    search_->setPlaceholderText(QStringLiteral("model, manufacturer or description"));
    search_->setClearButtonEnabled(true);
    searchLabel->setBuddy(search_);
    filters->addWidget(searchLabel, 0, 0);
    filters->addWidget(search_, 0, 1, 1, 11);

    struct LimitLook {
        const char* label;
        const char16_t* caption;
        const char* low;
        const char* high;
    };
    // The sequence fs, Qts, Vas fixes the places in limits_: entry i has its lowest field at 2i
    // and its highest at 2i + 1, so Qts takes 2 and 3. ApplyFilter() reads the fields by these
    // numbers.
    const std::array<LimitLook, 3> looks{
        {{"Fs_Label", u"f&s (Hz):", "FsMin_text", "FsMax_text"},
         {"Qts_Label", u"&Qts:", "QtsMin_text", "QtsMax_text"},
         {"Vas_Label", u"&Vas (l):", "VasMin_text", "VasMax_text"}}};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        // Each limit fills four grid columns: its label, the lowest field, "to" and the highest
        // field. Vas, with i = 2, takes columns 8 to 11, where the search field above also ends.
        const int column = static_cast<int>(i) * 4;
        auto* label = new QLabel(QString::fromUtf16(looks[i].caption), this);
        label->setObjectName(QLatin1String(looks[i].label));
        QLineEdit* low = MakeField(this, looks[i].low, 70);
        QLineEdit* high = MakeField(this, looks[i].high, 70);
        low->setPlaceholderText(QStringLiteral("lowest"));
        high->setPlaceholderText(QStringLiteral("highest"));
        label->setBuddy(low);
        auto* to = new QLabel(QStringLiteral("to"), this);
        to->setObjectName(QLatin1String(looks[i].label) + QStringLiteral("_To"));
        filters->addWidget(label, 1, column);
        filters->addWidget(low, 1, column + 1);
        filters->addWidget(to, 1, column + 2);
        filters->addWidget(high, 1, column + 3);
        limits_[2 * i] = low;
        limits_[2 * i + 1] = high;
    }
    // Column 12 is empty and takes the spare width, which keeps the limits together at the left.
    filters->setColumnStretch(12, 1);
    layout->addLayout(filters);

    model_ = new LibraryTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Drivers_Table"));
    table_->setFont(platform::ArialFont(9, false));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Rows of one height, never measured one by one: thousands of drivers stay quick.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setFont(platform::ArialFont(9));
    const QFontMetrics metrics(table_->font());
    // Widths in average characters, in the column order of the model, with 16 pixels added to
    // each. Their sum of 89 is used again for the window's width below.
    const std::array<int, 10> widths{14, 16, 7, 6, 8, 7, 8, 9, 6, 8};
    for (std::size_t column = 0; column < widths.size(); ++column) {
        table_->setColumnWidth(static_cast<int>(column),
                               metrics.averageCharWidth() * widths[column] + 16);
    }
    // A wider window gives its room to the manufacturer, the longest text; the numbers
    // stay beside each other.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Turning sorting on sorts at once by the header's present indicator, so the next line sets
    // the wanted start: the first column, ascending.
    table_->setSortingEnabled(true);
    table_->sortByColumn(0, Qt::AscendingOrder);
    // Tab leaves the table for the next control instead of walking through its cells, as the focus
    // order below expects.
    table_->setTabKeyNavigation(false);
    // The window sees the table's events first, in eventFilter(), which handles focus and Enter.
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Count_Label"));
    folderLine_ = new QLabel(this);
    folderLine_->setObjectName(QStringLiteral("Folder_Label"));
    folderLine_->setFont(platform::ArialFont(9, false));
    folderLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    unreadable_ = new QLabel(this);
    unreadable_->setObjectName(QStringLiteral("Unreadable_Label"));
    showUnreadable_ = MakeLibraryButton(this, "Unreadable_Button", QStringLiteral("Sho&w Them…"));
    auto* lines = new QGridLayout;
    lines->addWidget(count_, 0, 0);
    lines->addWidget(unreadable_, 0, 1, Qt::AlignRight);
    lines->addWidget(showUnreadable_, 0, 2);
    lines->addWidget(folderLine_, 1, 0, 1, 3);
    lines->setColumnStretch(0, 1);
    layout->addLayout(lines);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status_Label"));
    status_->setFont(platform::ArialFont(9, false));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    use_ = MakeLibraryButton(this, "Use_Button", QStringLiteral("&Use"));
    addCurrent_ =
        MakeLibraryButton(this, "Add_Current_Button", QStringLiteral("&Add Current Driver"));
    remove_ = MakeLibraryButton(this, "Remove_Button", QStringLiteral("&Remove"));
    importButton_ = MakeLibraryButton(this, "Import_Button", QStringLiteral("&Import…"));
    bestButton_ =
        MakeLibraryButton(this, "Best_Driver_Button", QStringLiteral("Find &Best Driver…"));
    close_ = MakeLibraryButton(this, "Close_Button", QStringLiteral("&Close"));
    for (QPushButton* button : {use_, addCurrent_, remove_, importButton_, bestButton_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    for (QLineEdit* field : limits_) {
        connect(field, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    }
    connect(table_, &QTableView::doubleClicked, this, [this] { UseSelected(); });
    // The selection model exists only once setModel() has run. Another setModel() on the table
    // would bring a new selection model, and this connection would no longer follow the selection.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    connect(use_, &QPushButton::clicked, this, &LibraryWindow::UseSelected);
    connect(addCurrent_, &QPushButton::clicked, this, &LibraryWindow::AddCurrentDriver);
    connect(remove_, &QPushButton::clicked, this, &LibraryWindow::RemoveSelected);
    connect(importButton_, &QPushButton::clicked, this, &LibraryWindow::ShowImport);
    connect(bestButton_, &QPushButton::clicked, this, &LibraryWindow::ShowBestDriver);
    connect(showUnreadable_, &QPushButton::clicked, this, &LibraryWindow::ShowUnreadable);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    // Focus order: the search, the limits, the table, the buttons.
    QWidget* previous = search_;
    for (QLineEdit* field : limits_) {
        setTabOrder(previous, field);
        previous = field;
    }
    // setTabOrder() links two widgets at a time, so `previous` carries the end of the chain from
    // the limits on to the table.
    for (QWidget* next :
         std::initializer_list<QWidget*>{table_, showUnreadable_, use_, addCurrent_, remove_,
                                         importButton_, bestButton_, close_}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // 89 is the sum of the column widths and 16 * 10 their added pixels, so a changed width or a
    // new column has to be counted here too. At 6 pixels a character this gives 534 + 160 + 60 =
    // 754, and the least width of 760 applies.
    const int width = metrics.averageCharWidth() * 89 + 16 * 10 + 60;
    resize(std::max(width, 760), 520);
}

void LibraryWindow::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored, and does not read the folder. A set readSinceShown_ skips the reading for one show
    // and is then cleared.
    QDialog::showEvent(event);
    // The folder may have changed while the window was closed.
    if (!event->spontaneous() && !readSinceShown_) {
        Reload();
    }
    readSinceShown_ = false;
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Focus only adds a selection and the event goes on its way. An existing selection is kept,
    // and an empty table is left alone because it has no row to choose.
    if (watched == table_ && event->type() == QEvent::FocusIn && SelectedDriver() == nullptr &&
        model_->Shown() > 0) {
        // Tabbing into the table chooses the row it lands on, so Enter uses what is shown.
        const int row = table_->currentIndex().isValid() ? table_->currentIndex().row() : 0;
        table_->selectRow(row);
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true ends
        // the event here, so neither the table nor the dialog acts on it as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            UseSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The file name is copied before SetLibrary() replaces the drivers that `chosen` points into. If
// the file has gone, or the filter hides its driver, RowOfFile() gives -1 and nothing is selected.
void LibraryWindow::Reload() {
    const files::LibraryDriver* chosen = SelectedDriver();
    const std::string file = chosen != nullptr ? chosen->file : std::string();
    model_->SetLibrary(files::ReadLibrary(folder_));
    if (!file.empty()) {
        const int row = model_->RowOfFile(file);
        if (row >= 0) {
            table_->selectRow(row);
        }
    }
    UpdateLines();
    // A model reset clears the selection without a selectionChanged signal, so the buttons have to
    // be set outright.
    UpdateButtons();
}

// Runs at each change of the search or a limit, so half-typed numbers are normal here. They must
// not open a message box, and are only noted beside the count.
void LibraryWindow::ApplyFilter() {
    const files::LibraryDriver* chosen = SelectedDriver();
    const std::string file = chosen != nullptr ? chosen->file : std::string();
    files::LibraryFilter filter;
    filter.search = ToStd(search_->text());
    QStringList problems;
    filter.fsMin = Limit(limits_[0], QStringLiteral("The lowest fs"), problems);
    filter.fsMax = Limit(limits_[1], QStringLiteral("The highest fs"), problems);
    filter.qtsMin = Limit(limits_[2], QStringLiteral("The lowest Qts"), problems);
    filter.qtsMax = Limit(limits_[3], QStringLiteral("The highest Qts"), problems);
    filter.vasMin = Limit(limits_[4], QStringLiteral("The lowest Vas"), problems);
    filter.vasMax = Limit(limits_[5], QStringLiteral("The highest Vas"), problems);
    // With "-" as the lowest fs this reads "The lowest fs is not a number: left out.", and the
    // filter works with the limits that remain.
    limitProblems_ = problems.isEmpty()
                         ? QString()
                         : problems.join(QStringLiteral("; ")) + QStringLiteral(": left out.");
    // From here on `chosen` is not used: the driver may have another row now or none, and its file
    // name is what finds it.
    model_->SetFilter(filter);
    if (!file.empty()) {
        const int row = model_->RowOfFile(file);
        if (row >= 0) {
            table_->selectRow(row);
        }
    }
    UpdateLines();
    UpdateButtons();
}

// Writes all the lines from the model's library and limitProblems_, so it has to run after either
// changes. Both Reload() and ApplyFilter() end with it and UpdateButtons().
void LibraryWindow::UpdateLines() {
    const files::Library& library = model_->Library();
    const int total = static_cast<int>(library.drivers.size());
    QString count = total == 1
                        ? QStringLiteral("%1 of 1 driver shown").arg(model_->Shown())
                        : QStringLiteral("%1 of %2 drivers shown").arg(model_->Shown()).arg(total);
    if (!limitProblems_.isEmpty()) {
        count += QStringLiteral(" (") + limitProblems_ + QLatin1Char(')');
    }
    count_->setText(count);

    // folder_ stands in when the library carries no folder of its own. A read error is shown
    // before the note on a missing folder, so the line gives one of them at most.
    const QString folder = FromStd(library.folder.empty() ? folder_ : library.folder);
    QString where = QStringLiteral("Folder: ") + QDir::toNativeSeparators(folder);
    if (!library.error.empty()) {
        where += QStringLiteral(" — cannot be read: ") + FromStd(library.error);
    } else if (!QFileInfo(folder).isDir()) {
        where += QStringLiteral(" (made when a driver is first added)");
    }
    folderLine_->setText(where);
    folderLine_->setToolTip(where);

    const auto bad = static_cast<int>(library.unreadable.size());
    if (bad == 0) {
        unreadable_->clear();
        unreadable_->setToolTip(QString());
    } else {
        unreadable_->setText(bad == 1 ? QStringLiteral("1 file is not a driver")
                                      : QStringLiteral("%1 files are not drivers").arg(bad));
        QStringList tips;
        for (const files::UnreadableFile& file : library.unreadable) {
            tips << FromStd(file.file) + QStringLiteral(": ") + FromStd(file.reason);
        }
        unreadable_->setToolTip(tips.join(QLatin1Char('\n')));
    }
    // The line and its button come and go together, so the button is on show only when
    // ShowUnreadable() has files to list.
    unreadable_->setVisible(bad > 0);
    showUnreadable_->setVisible(bad > 0);
}

void LibraryWindow::UpdateButtons() {
    const bool chosen = SelectedDriver() != nullptr;
    use_->setEnabled(chosen);
    remove_->setEnabled(chosen);
}

// Gives nullptr when no row is selected. The pointer is good until the next Reload(), so callers
// copy what they need after that.
const files::LibraryDriver* LibraryWindow::SelectedDriver() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model_->DriverAt(rows.first().row());
}

// Returns false when the library has no such file. By then the search and the limits have been
// emptied, because the file is looked for again without them.
bool LibraryWindow::SelectFile(const std::string& file) {
    int row = model_->RowOfFile(file);
    if (row < 0) {
        // Hidden by the filter: the filter gives way, so the driver shows.
        const QSignalBlocker block(search_);
        search_->clear();
        // With signals blocked, the emptied fields do not each start a filtering of their own; the
        // one ApplyFilter() below serves them all.
        for (QLineEdit* field : limits_) {
            const QSignalBlocker blockLimit(field);
            field->clear();
        }
        ApplyFilter();
        row = model_->RowOfFile(file);
    }
    if (row < 0) {
        return false;
    }
    table_->selectRow(row);
    table_->scrollTo(model_->index(row, 0));
    UpdateButtons();
    return true;
}

void LibraryWindow::Say(const QString& text) {
    status_->setText(text);
}

// Refusals open a message box that the user has to answer, while results go to the status line
// through Say().
void LibraryWindow::Refuse(const QString& text) {
    services_.Message(this, Title, text, platform::Icon::Exclamation);
}

void LibraryWindow::ForgetStatus() {
    Say(QString());
}

void LibraryWindow::UseSelected() {
    const files::LibraryDriver* driver = SelectedDriver();
    if (driver == nullptr) {
        return;
    }
    // The name and the speaker data are copied before the signal, so nothing here depends on
    // `driver` once the receivers have run. The status follows last and stands over whatever they
    // caused.
    const QString name = DriverName(*driver);
    const files::SpeakerFile speaker = driver->speaker;
    emit driverChosen(speaker);
    Say(name + QStringLiteral(" is now the design's driver; the boxes stay as they were."));
}

void LibraryWindow::AddCurrentDriver() {
    // All three parameters are checked before anything is refused, so a single message names every
    // one that needs a number.
    const core::ParameterCheck check = core::CheckParameters(state_);
    QStringList unusable;
    if (!check.fsUsable) {
        unusable << QStringLiteral("fs");
    }
    if (!check.qtsUsable) {
        unusable << QStringLiteral("Qts");
    }
    if (!check.vasUsable) {
        unusable << QStringLiteral("Vas");
    }
    if (!unusable.isEmpty()) {
        QString names = unusable.join(QStringLiteral(", "));
        if (unusable.size() > 1) {
            // The last comma gives way to "and": "fs, Qts, Vas" becomes "fs, Qts and Vas". The 2
            // is the length of the comma and its blank.
            const qsizetype last = names.lastIndexOf(QStringLiteral(", "));
            names.replace(last, 2, QStringLiteral(" and "));
        }
        Refuse(QStringLiteral("The current driver cannot be added to the library: ") + names +
               (unusable.size() > 1 ? QStringLiteral(" are") : QStringLiteral(" is")) +
               QStringLiteral(" not usable. Enter a number greater than 0 in the main window."));
        return;
    }
    // The field texts are asked for at this moment, so the driver is made from what they hold now
    // and not from what they held when the window opened.
    const files::SpeakerFile driver =
        files::DriverOnlyFile(files::MakeSpeakerFile(state_, currentTexts_(), details_));
    // A second copy of a driver the library holds is added only when the user says so:
    // two rows that read alike are hard to tell apart.
    for (const files::LibraryDriver& held : Table().Library().drivers) {
        // The comparison is exact, so "W6" and "w6" count as different drivers and raise no
        // question.
        if (held.model == driver.model && held.manufacturer == driver.manufacturer) {
            platform::MessageRequest question = platform::MakeMessageRequest(
                Title,
                QStringLiteral("The library already holds ") + DriverName(held) +
                    QStringLiteral(" (the file ") + FromStd(held.file) +
                    QStringLiteral("). Add the current driver as another one?"),
                platform::Icon::Question, platform::Buttons::YesNo);
            // The default answer adds nothing, so a second copy takes a deliberate Yes.
            question.defaultButton = platform::Answer::No;
            if (services_.messageBox(this, question) != platform::Answer::Yes) {
                return;
            }
            // One Yes is enough, however many more drivers of the library match.
            break;
        }
    }
    const files::AddResult added = files::AddToLibrary(folder_, driver);
    if (!added.ok) {
        Refuse(QStringLiteral("The current driver was not added to the library.\n") +
               FromStd(added.message));
        return;
    }
    // The name comes from the path that AddToLibrary() reports, as that is the file really
    // written.
    const std::string file = ToStd(QFileInfo(FromStd(added.path)).fileName());
    // The reload has to come first, or the model would not know the new file. SelectFile() then
    // shows it, emptying the filter if that hides it.
    Reload();
    SelectFile(file);
    Say(QStringLiteral("The current driver is in the library as ") + FromStd(file) +
        QLatin1Char('.'));
}

void LibraryWindow::RemoveSelected() {
    const files::LibraryDriver* driver = SelectedDriver();
    if (driver == nullptr) {
        return;
    }
    // The name is needed after the question, for the removal and its messages, and the copy does
    // not depend on the row still being there.
    const std::string file = driver->file;
    platform::MessageRequest question =
        platform::MakeMessageRequest(Title,
                                     QStringLiteral("Remove ") + DriverName(*driver) +
                                         QStringLiteral(" from the library? The file ") +
                                         FromStd(file) + QStringLiteral(" is deleted."),
                                     platform::Icon::Question, platform::Buttons::YesNo);
    question.defaultButton = platform::Answer::No;
    if (services_.messageBox(this, question) != platform::Answer::Yes) {
        return;
    }
    // An empty text means success; anything else is the reason, and it is shown to the user.
    const std::string error = files::RemoveFromLibrary(folder_, file);
    if (!error.empty()) {
        Refuse(QStringLiteral("The file ") + FromStd(file) + QStringLiteral(" was not removed.\n") +
               FromStd(error));
    } else {
        Say(FromStd(file) + QStringLiteral(" was removed from the library."));
    }
    // The folder is read again after a failure too, so the table shows what is there now. After a
    // removal the driver's row is gone, nothing is selected and Use and Remove are disabled.
    Reload();
}

// The dialog is made at the first call and kept. Its signal is connected only then, because
// connecting at each opening would run the handler once more for every earlier one.
void LibraryWindow::ShowImport() {
    if (import_ == nullptr) {
        import_ = new ImportDialog(services_, folder_, this);
        connect(import_, &ImportDialog::driverStored, this, [this](const std::string& file) {
            Reload();
            SelectFile(file);
            Say(QStringLiteral("The imported driver is in the library as ") + FromStd(file) +
                QLatin1Char('.'));
        });
    }
    // The kept dialog still holds the last import, so it is emptied before it shows. open()
    // returns at once, and the outcome arrives later through driverStored.
    import_->Clear();
    import_->open();
}

void LibraryWindow::ShowBestDriver() {
    if (bestDriver_ == nullptr) {
        bestDriver_ = new BestDriverDialog(services_, this);
        connect(
            bestDriver_, &BestDriverDialog::driverChosen, this,
            [this](const files::SpeakerFile& driver) {
                // The choice is passed on through the window's own signal, so a receiver of
                // driverChosen gets drivers from the table and from the ranking alike.
                emit driverChosen(driver);
                Say(FromStd(driver.model).trimmed() +
                    QStringLiteral(" is now the design's driver; the boxes stay as they were."));
            });
    }
    // The drivers must not be exchanged under a running ranking, so it keeps those it started
    // with. Otherwise they are handed over at each opening, which brings in what was added or
    // removed since. The whole library goes, including drivers that the filter hides.
    if (!bestDriver_->Running()) {
        bestDriver_->SetLibrary(model_->Library());
    }
    bestDriver_->open();
}

// Gives the same list as the tool tip of the line, but through a button that the keyboard can
// reach.
void LibraryWindow::ShowUnreadable() {
    const files::Library& library = model_->Library();
    QStringList lines;
    for (const files::UnreadableFile& file : library.unreadable) {
        lines << FromStd(file.file) + QStringLiteral(": ") + FromStd(file.reason);
    }
    services_.Message(this, Title,
                      QStringLiteral("These files of the library folder are not drivers:\n") +
                          lines.join(QLatin1Char('\n')),
                      platform::Icon::Information);
}

}  // namespace vantor::windows
