// The Library window offscreen over a library folder of its own: the table and its
// order, the search and the limits, Use, Add Current Driver, Remove, Import and Find
// Best Driver.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "files/driver_library.h"
#include "files/file_io.h"
#include "platform/messages.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "support/main_window_fixture.h"
#include "windows/designer/designer_window.h"
#include "windows/library/best_driver_dialog.h"
#include "windows/library/import_dialog.h"
#include "windows/library/library_window.h"
#include "windows/main/main_window.h"

using vantor::files::LibraryDriver;
using vantor::files::SpeakerFile;
using vantor::platform::Answer;
using vantor::windows::BestDriverDialog;
using vantor::windows::ImportDialog;
using vantor::windows::LibraryWindow;

// Lets a SpeakerFile travel inside a QVariant. BestDriverRanks relies on it when it takes the
// argument of driverChosen out of a signal spy with qvariant_cast.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(vantor::files::SpeakerFile)

namespace {

// Shorthand for the shared Control helper, which looks a control up under root by its object name.
// It returns a reference, so tests can keep it and use the same control again after the window has
// changed.
template <typename T = QWidget>
T& Find(QObject* root, const QString& name) {
    return vantor::testing::Control<T>(root, name);
}

// One test driver as a plain row. fs, Qts and Vas are texts because a SpeakerFile carries them as
// texts; only Re is a number, as it goes into the details.
struct DriverLook {
    const char* model;
    const char* manufacturer;
    const char* description;
    const char* fs;
    const char* qts;
    const char* vas;
    double re;  // 0: none
};

// Four drivers of different sizes; the tweeter has no Re.
const DriverLook Drivers[] = {
    {"W8", "Acme", "8 inch woofer", "32.6", "0.38", "45.2", 5.6},
    {"SW12", "Bassco", "12 inch subwoofer", "21.5", "0.42", "120", 3.2},
    {"T25", "Acme", "dome tweeter", "900", "0.9", "0.05", 0.0},
    {"M5", "Midline", "5 inch midbass", "58", "0.33", "9.8", 6.1},
};

// Turns a row into the SpeakerFile the library and the main window take. Re is set only when it is
// above 0, so T25 with 0.0 keeps its details without an Re and the table can be checked for a
// missing value. DriverOnlyFile makes the final form, so every test hands over drivers that went
// through the same step.
SpeakerFile DriverFile(const DriverLook& look) {
    SpeakerFile file;
    file.model = look.model;
    file.manufacturer = look.manufacturer;
    file.description = look.description;
    file.fsText = look.fs;
    file.qtsText = look.qts;
    file.vasText = look.vas;
    if (look.re > 0.0) {
        file.details.Re = look.re;
    }
    return vantor::files::DriverOnlyFile(file);
}

// A library folder of its own, filled with the four drivers and one file that is no
// driver, and the window over it on services that answer every box.
struct Fixture {
    // The order of the members matters. They are destroyed from the bottom up, so the window goes
    // first, then the services, details and state it was given, and the temporary folder is
    // deleted last.
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared below it.
    std::string folder = dir.path().toStdString();
    vantor::core::DesignState state;
    vantor::core::DriverDetails details;
    vantor::testing::FakeServices services;
    std::unique_ptr<LibraryWindow> window;
    // Another name for the list inside services, not a copy: a box raised by the window shows up
    // here at once. It must stay declared after services.
    QList<vantor::platform::MessageRequest>& boxes = services.boxes;

    // With fill false the folder stays empty, which the import tests use so that the one driver
    // they find is the one they stored.
    explicit Fixture(bool fill = true) {
        if (fill) {
            for (const DriverLook& look : Drivers) {
                QVERIFY(vantor::files::AddToLibrary(folder, DriverFile(look)).ok);
            }
            // The file that cannot be read as a driver. notes is closed when this block ends, so
            // its text is on disk before the window is built and reads the folder.
            QFile notes(dir.filePath(QStringLiteral("notes.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("shopping list\n");
        }
        // The folder is passed in directly, so these tests need neither VANTOR_DRIVERS nor a main
        // window. The function for the field texts returns empty ones, as there are no fields
        // behind this window.
        window = std::make_unique<LibraryWindow>(
            state, details, services, [] { return vantor::files::FieldTexts{}; }, folder);
        window->show();
    }

    QTableView& Table() { return Find<QTableView>(window.get(), QStringLiteral("Drivers_Table")); }
    // Reads through the model the view itself uses, so row 0 is the top row as sorted and filtered
    // now. A cell without data gives an empty string.
    QString Cell(int row, int column) {
        return Table().model()->index(row, column).data().toString();
    }
    // The models from top to bottom. As it lists just the rows shown and in their order, one
    // comparison checks both sorting and filtering.
    QStringList Models() {
        QStringList models;
        for (int row = 0; row < Table().model()->rowCount(); ++row) {
            models << Cell(row, 0);
        }
        return models;
    }
    // Looks the row up afresh, so it works in whatever order the table has. A driver that is
    // filtered out or absent gives -1 and fails the check instead of selecting a wrong row.
    void SelectModel(const QString& model) {
        const int row = static_cast<int>(Models().indexOf(model));
        QVERIFY(row >= 0);
        Table().selectRow(row);
    }
    QString Text(const QString& label) { return Find<QLabel>(window.get(), label).text(); }
    // Sends a real click to the header's viewport, so the sorting runs the way it does for a user.
    // The point lies 5 pixels right of the section's left edge and at half height;
    // sectionViewportPosition allows for a header that is scrolled sideways.
    void ClickHeader(int section) {
        QHeaderView* header = Table().horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one named without it. The class has no fields, so a test sets up what it needs itself. What can
// leak from one test to the next is the environment: the two tests that set VANTOR_DRIVERS clear
// it at their end.
class LibraryWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The columns, the numbers as shown and the lines under the table.
    void TableShowsTheLibrary() {
        Fixture fixture;
        QAbstractItemModel* model = fixture.Table().model();
        QCOMPARE(model->columnCount(), 10);
        QStringList headings;
        for (int column = 0; column < 10; ++column) {
            headings << model->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headings,
                 QStringList({"Model", "Manufacturer", "fs (Hz)", "Qts", "Vas (l)",
                              QString::fromUtf8("Re (\u03A9)"), QString::fromUtf8("Sd (cm\u00B2)"),
                              "Xmax (mm)", "Pe (W)", "EBP (Hz)"}));
        // Sorted by model at first.
        QCOMPARE(fixture.Models(), QStringList({"M5", "SW12", "T25", "W8"}));
        // In model order row 3 is W8, row 2 is T25 and row 1 is SW12; the cells below are read by
        // these rows.
        QCOMPARE(fixture.Cell(3, 1), QStringLiteral("Acme"));
        QCOMPARE(fixture.Cell(3, 2), QStringLiteral("32.6"));
        QCOMPARE(fixture.Cell(3, 3), QStringLiteral("0.38"));
        QCOMPARE(fixture.Cell(3, 4), QStringLiteral("45.2"));
        // The decimals depend on the size of the number: 5.6 gains a zero, and 120 further down is
        // shown with one decimal.
        QCOMPARE(fixture.Cell(3, 5), QStringLiteral("5.60"));
        QCOMPARE(fixture.Cell(2, 4), QStringLiteral("0.0500"));  // three significant digits
        QCOMPARE(fixture.Cell(2, 5), QString());                 // no Re: empty, not 0 or NaN
        QCOMPARE(fixture.Cell(1, 4), QStringLiteral("120.0"));
        // The role's value is a set of flags, so the checks test one bit with & and still hold if
        // a vertical alignment is set too. Column 0 stands for the text columns, column 2 for the
        // numbers.
        const auto alignment = [&](int column) {
            return Qt::Alignment(model->index(0, column).data(Qt::TextAlignmentRole).toInt());
        };
        QVERIFY(alignment(0) & Qt::AlignLeft);
        QVERIFY(alignment(2) & Qt::AlignRight);
        // notes.txt is not part of the 4; it is counted in a label of its own.
        QCOMPARE(fixture.Text("Count_Label"), QStringLiteral("4 of 4 drivers shown"));
        QVERIFY(fixture.Text("Folder_Label").contains(QString::fromStdString(fixture.folder)));
        QCOMPARE(fixture.Text("Unreadable_Label"), QStringLiteral("1 file is not a driver"));
        auto& unreadable = Find<QLabel>(fixture.window.get(), QStringLiteral("Unreadable_Label"));
        QVERIFY(unreadable.toolTip().startsWith(QStringLiteral("notes.txt: ")));
        // The tooltip and the message box both give the file name followed by a reason. No box has
        // been raised before this click, so the count of 1 belongs to it.
        Find<QPushButton>(fixture.window.get(), QStringLiteral("Unreadable_Button")).click();
        QCOMPARE(fixture.boxes.size(), 1);
        QVERIFY(fixture.boxes.first().text.contains(QStringLiteral("notes.txt: ")));
    }

    // A click on a header sorts by its column, a second click reverses; a missing
    // value stays last either way; the chosen driver stays chosen.
    void HeaderClickSorts() {
        Fixture fixture;
        // Chosen before the first sort, in row 1. Sorting by fs moves SW12 to row 0 and reversing
        // moves it to row 3, so the check at the end fails if the selection stays with the row
        // number instead of the driver.
        fixture.SelectModel(QStringLiteral("SW12"));
        // Column 2 is fs: 21.5, 32.6, 58 and 900 going up.
        fixture.ClickHeader(2);
        QCOMPARE(fixture.Models(), QStringList({"SW12", "W8", "M5", "T25"}));
        fixture.ClickHeader(2);
        QCOMPARE(fixture.Models(), QStringList({"T25", "M5", "W8", "SW12"}));
        fixture.ClickHeader(5);  // Re: the tweeter has none
        QStringList byRe = fixture.Models();
        QCOMPARE(byRe.last(), QStringLiteral("T25"));
        // The second direction is needed: a sort that ranks a missing value as the largest puts
        // T25 last going up but first going down. Here the order is 6.1, 5.6, 3.2 and then the
        // driver without Re.
        fixture.ClickHeader(5);
        QCOMPARE(fixture.Models().last(), QStringLiteral("T25"));
        QCOMPARE(QString::fromStdString(fixture.window->SelectedDriver()->model),
                 QStringLiteral("SW12"));
    }

    // Each row gives a search text, the object name of one limit box with what goes into it, and
    // the models expected. An empty field name means no limit is entered. The models are listed in
    // model order, the order a new window starts with.
    void SearchAndLimitsFilter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("models");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << QStringList{"M5", "SW12", "T25", "W8"};
        QTest::newRow("manufacturer, any case") << "acme"
                                                << ""
                                                << "" << QStringList{"T25", "W8"};
        // Matches inside a word as well, so "12 inch subwoofer" is found along with "8 inch
        // woofer".
        QTest::newRow("description") << "woofer"
                                     << ""
                                     << "" << QStringList{"SW12", "W8"};
        // The spaces around the text must be ignored, or nothing would match.
        QTest::newRow("model") << " m5 "
                               << ""
                               << "" << QStringList{"M5"};
        QTest::newRow("no match") << "horn"
                                  << ""
                                  << "" << QStringList{};
        // Keeps 58 and 900, drops 21.5 and 32.6.
        QTest::newRow("lowest fs") << ""
                                   << "FsMin_text"
                                   << "50" << QStringList{"M5", "T25"};
        // Checks two things at once: a comma is taken as the decimal sign, and the limit is
        // inclusive, since W8 has an fs of exactly 32.6 and stays.
        QTest::newRow("highest fs, comma") << ""
                                           << "FsMax_text"
                                           << "32,6" << QStringList{"SW12", "W8"};
        QTest::newRow("lowest Qts") << ""
                                    << "QtsMin_text"
                                    << "0.4" << QStringList{"SW12", "T25"};
        // Inclusive again: W8 sits on the limit with 0.38, M5 is below it with 0.33.
        QTest::newRow("highest Qts") << ""
                                     << "QtsMax_text"
                                     << "0.38" << QStringList{"M5", "W8"};
        // M5 falls just under the limit with 9.8.
        QTest::newRow("lowest Vas") << ""
                                    << "VasMin_text"
                                    << "10" << QStringList{"SW12", "W8"};
        // Search and limit must both hold. "acme" leaves T25 and W8, and a Vas of at most 1 then
        // drops W8 with 45.2.
        QTest::newRow("highest Vas with search") << "acme"
                                                 << "VasMax_text"
                                                 << "1" << QStringList{"T25"};
        // A text that is no number filters nothing out, but the count label has to say so.
        QTest::newRow("not a number: no limit") << ""
                                                << "VasMax_text"
                                                << "abc" << QStringList{"M5", "SW12", "T25", "W8"};
    }
    void SearchAndLimitsFilter() {
        QFETCH(QString, search);
        QFETCH(QString, field);
        QFETCH(QString, limit);
        QFETCH(QStringList, models);
        Fixture fixture;
        // Typed key by key, so the filter runs through the partial texts too and must end up right
        // for the whole one.
        QTest::keyClicks(&Find<QLineEdit>(fixture.window.get(), QStringLiteral("Search_text")),
                         search);
        // setText emits textChanged but not textEdited, so the filter must not depend on the
        // latter.
        if (!field.isEmpty()) {
            Find<QLineEdit>(fixture.window.get(), field).setText(limit);
        }
        QCOMPARE(fixture.Models(), models);
        const QString count = fixture.Text("Count_Label");
        // Only the start is compared, because a note about a bad limit can follow it. Without a
        // match the label reads "0 of 4 drivers shown".
        QVERIFY2(count.startsWith(QStringLiteral("%1 of 4 drivers shown").arg(models.size())),
                 qPrintable(count));
        // Checks both directions: the note is there for "abc" and absent in every other row.
        QCOMPARE(count.contains(QStringLiteral("is not a number")), limit == QStringLiteral("abc"));
    }

    // Use puts the driver's texts, parameters and details into the main window and the
    // design, marks it changed and leaves the boxes; Enter does the same as the button.
    void UseChangesTheDesignAndKeepsTheBoxes() {
        QTemporaryDir dir;
        for (const DriverLook& look : Drivers) {
            QVERIFY(vantor::files::AddToLibrary(dir.path().toStdString(), DriverFile(look)).ok);
        }
        // Must be set before the library is opened, as this is how the main window's library comes
        // to use the test folder; the check on Folder() below confirms it.
        qputenv("VANTOR_DRIVERS", dir.path().toLocal8Bit());
        vantor::testing::MainWindowFixture main;
        // Box values that no driver file here supplies. They are set to numbers that can be
        // recognised after Use, to show that it left them alone.
        main.state.Vb(1) = 50.0f;
        main.state.fb(1) = 35.0f;
        // A detail the driver W8 does not have. It must be gone after Use, which shows that the
        // details are replaced as a whole and not merged.
        main.details.Xmax = 7.5;
        main.window->ShowLibrary();
        LibraryWindow* library = main.window->Library();
        QVERIFY(library != nullptr);
        QCOMPARE(library->Folder(), dir.path().toStdString());
        auto& table = Find<QTableView>(library, QStringLiteral("Drivers_Table"));
        table.selectRow(3);  // W8
        Find<QPushButton>(library, QStringLiteral("Use_Button")).click();
        QCOMPARE(Find<QLineEdit>(main.window.get(), QStringLiteral("Model")).text(),
                 QStringLiteral("W8"));
        QCOMPARE(Find<QLineEdit>(main.window.get(), QStringLiteral("Manuf")).text(),
                 QStringLiteral("Acme"));
        QCOMPARE(Find<QLineEdit>(main.window.get(), QStringLiteral("fs_text")).text(),
                 QStringLiteral("32.6"));
        // The design holds floats, so the expected values are floats as well; QCOMPARE compares
        // them with a small tolerance.
        QCOMPARE(main.state.fs, 32.6f);
        QCOMPARE(main.state.Qts, 0.38f);
        QCOMPARE(main.state.Vas, 45.2f);
        // QCOMPARE wants the same type on both sides, so the expected value is written as an
        // optional. An empty optional in the next check means the detail is absent.
        QCOMPARE(main.details.Re, std::optional<double>(5.6));
        QCOMPARE(main.details.Xmax, std::optional<double>());  // the driver's details, whole
        QCOMPARE(main.state.Vb(1), 50.0f);
        QCOMPARE(main.state.fb(1), 35.0f);
        QVERIFY(main.state.DataChanged);
        QVERIFY(Find<QLabel>(library, QStringLiteral("Status_Label")).text().startsWith("W8 "));

        // Row 1 is SW12, because using a driver leaves the table in model order.
        table.selectRow(1);  // SW12, by Enter in the table
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_Return);
        QCOMPARE(main.state.fs, 21.5f);
        QCOMPARE(Find<QLineEdit>(main.window.get(), QStringLiteral("Model")).text(),
                 QStringLiteral("SW12"));
        // The variable belongs to the whole process, and the folder it names is deleted when this
        // test ends.
        qunsetenv("VANTOR_DRIVERS");
    }

    // A driver put in while the designer is open: the heading over the graph names it,
    // as the curves under it are its own.
    void UseRetitlesAnOpenDesigner() {
        vantor::testing::MainWindowFixture main;
        // Put in before the designer opens, so the first title comes from opening it and the
        // second from the change while it is open.
        main.window->UseDriver(DriverFile(Drivers[3]));  // M5
        main.window->OpenDesigner();
        QVERIFY(main.window->Designer() != nullptr && main.window->Designer()->isVisible());
        // The reference is kept across the second UseDriver, so the same label has to be updated
        // in place. The title is model, manufacturer and description with two spaces between them.
        auto& title = Find<QLabel>(main.window->Designer(), QStringLiteral("Graph_Title"));
        QCOMPARE(title.text(), QStringLiteral("M5  Midline  5 inch midbass"));
        main.window->UseDriver(DriverFile(Drivers[1]));  // SW12
        QCOMPARE(title.text(), QStringLiteral("SW12  Bassco  12 inch subwoofer"));
    }

    // Add Current Driver writes the design's driver into the folder and shows it chosen;
    // a driver without usable fs, Qts and Vas is refused naming them.
    void AddCurrentDriver() {
        QTemporaryDir dir;
        // A subfolder the test does not create itself. The library must open without drivers, and
        // the first accepted driver must still end up in it.
        const std::string folder = (dir.path() + QStringLiteral("/drivers")).toStdString();
        qputenv("VANTOR_DRIVERS", QByteArray::fromStdString(folder));
        vantor::testing::MainWindowFixture main;
        main.window->ShowLibrary();
        LibraryWindow* library = main.window->Library();
        auto& add = Find<QPushButton>(library, QStringLiteral("Add_Current_Button"));
        // The design has no usable driver yet, so this click must raise the one refusal and add
        // nothing.
        add.click();
        QCOMPARE(main.boxes.size(), 1);
        QVERIFY2(main.boxes.first().text.contains(QStringLiteral("fs, Qts and Vas are not usable")),
                 qPrintable(main.boxes.first().text));
        QCOMPARE(library->Table().Library().drivers.size(), std::size_t{0});

        main.window->UseDriver(DriverFile(Drivers[3]));  // M5
        add.click();
        // Still 1, the refusal from before: the first copy of a driver is added without a
        // question.
        QCOMPARE(main.boxes.size(), 1);
        // Read again from disk, so the check covers what was written and not just what the window
        // shows.
        const vantor::files::Library read = vantor::files::ReadLibrary(folder);
        QCOMPARE(read.drivers.size(), std::size_t{1});
        QCOMPARE(read.drivers.front().model, std::string("M5"));
        QCOMPARE(read.drivers.front().re, std::optional<double>(6.1));
        // Compared by file name, which tells entries apart even when two hold the same driver, as
        // they do further down.
        QCOMPARE(library->SelectedDriver()->file, read.drivers.front().file);

        // The same driver again: asked first, No adds nothing, Yes adds a second file.
        main.services.answers = {Answer::No, Answer::Yes};
        // The answers are used up in order: this click gets No, the next one Yes.
        add.click();
        QCOMPARE(main.boxes.size(), 2);
        QVERIFY2(main.boxes.last().text.startsWith(
                     QStringLiteral("The library already holds M5 (the file Midline M5.spk). Add")),
                 qPrintable(main.boxes.last().text));
        // No is the default, so pressing Enter by habit does not add a duplicate.
        QCOMPARE(main.boxes.last().defaultButton, Answer::No);
        QCOMPARE(vantor::files::ReadLibrary(folder).drivers.size(), std::size_t{1});
        add.click();
        // Two files now hold M5, so the second must have been given another name and not have
        // overwritten the first.
        QCOMPARE(vantor::files::ReadLibrary(folder).drivers.size(), std::size_t{2});
        qunsetenv("VANTOR_DRIVERS");
    }

    // Remove asks, default No; No keeps the file, Yes deletes it.
    void RemoveAsks() {
        Fixture fixture;
        fixture.SelectModel(QStringLiteral("T25"));
        // Copied before anything is removed, since the selected driver will be gone after the
        // second click.
        const std::string file = fixture.window->SelectedDriver()->file;
        const QString path = QString::fromStdString(fixture.folder + "/" + file);
        auto& remove = Find<QPushButton>(fixture.window.get(), QStringLiteral("Remove_Button"));
        fixture.services.answers = {Answer::No, Answer::Yes};
        remove.click();
        QCOMPARE(fixture.boxes.size(), 1);
        // A reference into the list of boxes. The second click adds another box, which may move
        // the list's elements, so all checks on question come before it.
        const vantor::platform::MessageRequest& question = fixture.boxes.first();
        QCOMPARE(question.text, QStringLiteral("Remove T25 from the library? The file ") +
                                    QString::fromStdString(file) + QStringLiteral(" is deleted."));
        QCOMPARE(question.buttons, vantor::platform::Buttons::YesNo);
        QCOMPARE(question.defaultButton, Answer::No);
        QVERIFY(QFile::exists(path));
        // After No both the file and the row must still be there.
        QCOMPARE(fixture.Models().size(), 4);
        remove.click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(fixture.Models(), QStringList({"M5", "SW12", "W8"}));
        // The total falls along with the number shown, so the driver has left the library and is
        // not just hidden by a filter.
        QCOMPARE(fixture.Text("Count_Label"), QStringLiteral("3 of 3 drivers shown"));
    }

    // The report follows the text; Store writes the driver with fs, Qts and Vas in four
    // digits and the details given or derived, and the library shows it chosen; a
    // refused listing cannot be stored; Cancel stores nothing.
    void ImportReportsAndStores() {
        Fixture fixture(false);
        Find<QPushButton>(fixture.window.get(), QStringLiteral("Import_Button")).click();
        ImportDialog* import = fixture.window->Import();
        QVERIFY(import != nullptr && import->isVisible());
        QCOMPARE(import->objectName(), QStringLiteral("Import_Driver"));
        // These references are used again after the dialog has been closed and reopened, which
        // works because the window keeps one ImportDialog and shows it again.
        auto& text = Find<QPlainTextEdit>(import, QStringLiteral("Listing_text"));
        auto& report = Find<QPlainTextEdit>(import, QStringLiteral("Report_text"));
        auto& store = Find<QPushButton>(import, QStringLiteral("Store_Button"));
        QVERIFY(!store.isEnabled());

        // Vas is missing, so the report must refuse the listing and name what it lacks.
        text.setPlainText(QStringLiteral("Fs 32.63 Hz\nQts 0.3817\nRe 5.6 ohm\n"));
        QVERIFY(report.toPlainText().startsWith(QStringLiteral("Refused")));
        QVERIFY(report.toPlainText().contains(QStringLiteral("Vas")));
        QVERIFY(!store.isEnabled());
        // Calls Store directly, past the disabled button: the refusal must sit in Store itself and
        // not hang on the button's state.
        QVERIFY(!import->Store());

        // Gives no Qts and has Vas in cubic feet, so the import must both derive a value and
        // convert a unit before this counts as usable.
        text.setPlainText(QStringLiteral(
            "Fs 32.63 Hz\nQes 0.42\nQms 4.1\nVas 1.6 cu ft\nRe 5.6 ohm\nBl 7.2\nSd 214 cm2\n"
            "Znom 8 ohm\n"));
        const QString shown = report.toPlainText();
        for (const char* heading : {"Read:", "Ignored:", "Derived:"}) {
            QVERIFY2(shown.contains(QLatin1String(heading)), qPrintable(shown));
        }
        QVERIFY(store.isEnabled());
        // The listing holds no name, so model and manufacturer come from these two fields.
        Find<QLineEdit>(import, QStringLiteral("Model_text")).setText(QStringLiteral("X10"));
        Find<QLineEdit>(import, QStringLiteral("Manuf_text")).setText(QStringLiteral("Imported"));
        store.click();
        QVERIFY(!import->isVisible());
        const vantor::files::Library read = vantor::files::ReadLibrary(fixture.folder);
        QCOMPARE(read.drivers.size(), std::size_t{1});
        const LibraryDriver& driver = read.drivers.front();
        QCOMPARE(driver.model, std::string("X10"));
        QCOMPARE(driver.speaker.fsText, std::string("32.63"));
        // 1.6 × 28.3168 = 45.307 litres, which is 45.31 in four digits.
        QCOMPARE(driver.speaker.vasText, std::string("45.31"));  // 1.6 cu ft in 4 digits
        // Qts = Qes × Qms / (Qes + Qms) = 0.42 × 4.1 / 4.52 = 0.38097. In four digits that is
        // 0.3810, and the closing zero is dropped.
        QCOMPARE(driver.speaker.qtsText, std::string("0.381"));  // from Qes and Qms
        QVERIFY(driver.speaker.details.Qms.has_value());
        QVERIFY(driver.speaker.details.Mms.has_value());  // derived from Re, Qes, fs and Bl
        QVERIFY(driver.speaker.details.Cms.has_value());
        // The same digits as vantor-cli driver-import stores ("285.9", not every digit
        // the derivation gives).
        const vantor::files::ListingDriver expected = vantor::files::DriverOfListing(
            vantor::files::ParseDriverListing(text.toPlainText().toStdString()), "X10", "Imported",
            "");
        // An empty problem means the listing was accepted; only then is its file worth comparing
        // with the stored one.
        QVERIFY(expected.problem.empty());
        // Compares all details at once, so a value that is rounded differently on one of the two
        // ways fails here.
        QVERIFY(driver.speaker.details == expected.file.details);
        QCOMPARE(driver.speaker.qtsText, expected.file.qtsText);
        QCOMPARE(fixture.window->SelectedDriver()->file, driver.file);

        // Cancel stores nothing.
        fixture.window->ShowImport();
        // A complete listing that could be stored, so the unchanged count of 1 is due to Cancel
        // and not to a refusal.
        text.setPlainText(QStringLiteral("fs 40\nqts 0.5\nvas 20\n"));
        Find<QPushButton>(import, QStringLiteral("Cancel_Button")).click();
        QCOMPARE(vantor::files::ReadLibrary(fixture.folder).drivers.size(), std::size_t{1});
    }

    // Open File reads a listing into the box and names the model after the file; a file
    // that cannot be read is named in the message and changes nothing.
    void ImportOpensAFile() {
        Fixture fixture(false);
        const QString path = fixture.dir.filePath(QStringLiteral("Woofer 10.txt"));
        QFile listing(path);
        QVERIFY(listing.open(QIODevice::WriteOnly));
        // Three ways of writing a value: an equals sign with "F(s)", a colon, and a tab. All three
        // must be read, or Store would stay disabled below.
        listing.write("F(s) = 28 Hz\nQts: 0.35\nVas\t80 l\n");
        // Closing writes the text out, so the dialog finds the whole file when it opens it.
        listing.close();
        fixture.window->ShowImport();
        ImportDialog* import = fixture.window->Import();
        // The file the fake services hand back in place of a file dialog; it has to be set before
        // the button is clicked.
        fixture.services.chosenFile = path;
        Find<QPushButton>(import, QStringLiteral("Open_File_Button")).click();
        // The text arrives unchanged, with its tab and the last line break.
        QCOMPARE(Find<QPlainTextEdit>(import, QStringLiteral("Listing_text")).toPlainText(),
                 QStringLiteral("F(s) = 28 Hz\nQts: 0.35\nVas\t80 l\n"));
        // The file name without its extension; the space inside it stays.
        QCOMPARE(Find<QLineEdit>(import, QStringLiteral("Model_text")).text(),
                 QStringLiteral("Woofer 10"));
        QVERIFY(Find<QPushButton>(import, QStringLiteral("Store_Button")).isEnabled());

        // This file is never created, so reading it must fail. The model must then still be
        // "Woofer 10" and not "missing".
        fixture.services.chosenFile = fixture.dir.filePath(QStringLiteral("missing.txt"));
        Find<QPushButton>(import, QStringLiteral("Open_File_Button")).click();
        QCOMPARE(fixture.boxes.size(), 1);
        QVERIFY2(fixture.boxes.first().text.contains(QStringLiteral("missing.txt")),
                 qPrintable(fixture.boxes.first().text));
        QCOMPARE(Find<QLineEdit>(import, QStringLiteral("Model_text")).text(),
                 QStringLiteral("Woofer 10"));
    }

    // The ranking of a small library: the usable drivers, best first, the ones left out
    // counted; Use puts the chosen one into the design.
    void BestDriverRanks() {
        Fixture fixture;
        fixture.window->ShowBestDriver();
        BestDriverDialog* best = fixture.window->BestDriver();
        QVERIFY(best != nullptr && best->isVisible());
        QCOMPARE(best->objectName(), QStringLiteral("Best_Driver"));
        // T25 counts as usable although it has no Re: fs, Qts and Vas are enough to take part.
        QCOMPARE(best->UsableDrivers(), std::size_t{4});
        QCOMPARE(Find<QLineEdit>(best, QStringLiteral("Peak_text")).text(), QStringLiteral("1"));

        // A largest box that is no number is refused naming the field.
        Find<QPushButton>(best, QStringLiteral("Find_Button")).click();
        QCOMPARE(fixture.boxes.size(), 1);
        QVERIFY(fixture.boxes.first().text.startsWith(QStringLiteral("Largest box")));
        // The refusal comes before any work starts, so no ranking may be running behind the
        // message.
        QVERIFY(!best->Running());

        Find<QLineEdit>(best, QStringLiteral("MaxVb_text")).setText(QStringLiteral("60"));
        // The spy must exist before the click, or a ranking that ends quickly would go unseen.
        QSignalSpy ended(best, &BestDriverDialog::rankingEnded);
        Find<QPushButton>(best, QStringLiteral("Find_Button")).click();
        // wait sees only a signal that arrives while it waits. If the ranking had ended before, it
        // gives false and the count decides.
        QVERIFY(ended.wait(30000) || ended.count() == 1);
        const vantor::core::RankingResult& result = best->Result();
        QVERIFY(!result.cancelled);
        // No driver may get lost: each one is either ranked or counted as left out.
        QCOMPARE(result.ranking.size() + result.leftOut, std::size_t{4});
        // The checks on the first row and on DriverAtRank(0) below need at least one ranked
        // driver.
        QVERIFY(!result.ranking.empty());
        auto& table = Find<QTableWidget>(best, QStringLiteral("Ranking_Table"));
        QCOMPARE(table.rowCount(), static_cast<int>(result.ranking.size()));
        // Best first means the lowest f3 first. Each entry is compared with the one before it, and
        // equal values are allowed.
        for (std::size_t i = 1; i < result.ranking.size(); ++i) {
            QVERIFY(result.ranking[i - 1].f3 <= result.ranking[i].f3);
        }
        // The rank shown counts from 1, while DriverAtRank and the table rows count from 0.
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(table.item(0, 1)->text(), QString::fromStdString(best->DriverAtRank(0)->model));
        QVERIFY(Find<QLabel>(best, QStringLiteral("Summary_Label"))
                    .text()
                    .contains(QStringLiteral("cannot meet the limits")));

        // Listens on the library window and not on the dialog, so the check covers the whole way:
        // Use in the dialog must come out as the window's own driverChosen, the signal for putting
        // a driver into the design.
        QSignalSpy chosen(fixture.window.get(), &LibraryWindow::driverChosen);
        table.selectRow(0);
        Find<QPushButton>(best, QStringLiteral("Use_Button")).click();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(qvariant_cast<SpeakerFile>(chosen.first().first()).model,
                 best->DriverAtRank(0)->model);
        QVERIFY(Find<QLabel>(best, QStringLiteral("Summary_Label"))
                    .text()
                    .startsWith(QString::fromStdString(best->DriverAtRank(0)->model) +
                                QStringLiteral(" is now the design's driver")));
    }

    // Cancel stops a ranking and shows what was done; closing while it runs cancels
    // and waits.
    void BestDriverCancels() {
        // Built in memory and handed to the dialog directly, so no folder or library window is
        // needed. Only the model and the three numbers a ranking needs are set.
        vantor::files::Library library;
        LibraryDriver driver;
        driver.model = "W8";
        driver.fs = 32.6;
        driver.qts = 0.38;
        driver.vas = 45.2;
        // 4000 copies make the ranking long enough to be still running when the test looks at it
        // and cancels it. With a handful of drivers it could end first, and the checks on Running
        // and cancelled would fail.
        library.drivers.assign(4000, driver);
        vantor::testing::FakeServices services;
        // Once by the Cancel button and once by Close, each with a new dialog so that nothing is
        // left over from the first pass.
        for (const bool byClose : {false, true}) {
            BestDriverDialog best(services, nullptr, 1);
            best.SetLibrary(library);
            best.show();
            Find<QLineEdit>(&best, QStringLiteral("MaxVb_text")).setText(QStringLiteral("80"));
            QSignalSpy ended(&best, &BestDriverDialog::rankingEnded);
            Find<QPushButton>(&best, QStringLiteral("Find_Button")).click();
            // Checked straight after the click: Find only starts the ranking and returns while it
            // goes on.
            QVERIFY(best.Running());
            QVERIFY(Find<QPushButton>(&best, QStringLiteral("Cancel_Button")).isEnabled());
            if (byClose) {
                Find<QPushButton>(&best, QStringLiteral("Close_Button")).click();
                // No event loop is run between the click and these checks, so Close itself must
                // have waited for the end and reported it exactly once.
                QVERIFY(!best.Running());
                QCOMPARE(ended.count(), 1);
            } else {
                Find<QPushButton>(&best, QStringLiteral("Cancel_Button")).click();
                // Cancel, unlike Close, may return before the ranking has stopped, so the end is
                // waited for.
                QVERIFY(ended.wait(30000) || ended.count() == 1);
            }
            const vantor::core::RankingResult& result = best.Result();
            QVERIFY(result.cancelled);
            // What was ranked before the stop is kept, and it must be fewer than all 4000.
            QVERIFY(result.ranking.size() < library.drivers.size());
            QVERIFY(Find<QLabel>(&best, QStringLiteral("Summary_Label"))
                        .text()
                        .startsWith(QStringLiteral("Cancelled after ")));
            // The dialog is ready for another ranking after a cancelled one.
            QVERIFY(Find<QPushButton>(&best, QStringLiteral("Find_Button")).isEnabled());
        }
    }

    // Shown again, the window reads the folder again.
    void ShowingAgainRereads() {
        Fixture fixture;
        fixture.window->hide();
        // Added through the library functions while the window is hidden, so the window is not
        // told about it. B15 sorts before M5 and must turn up in row 0 once the window is shown.
        QVERIFY(vantor::files::AddToLibrary(
                    fixture.folder, DriverFile({"B15", "Bassco", "", "19", "0.3", "300", 4.0}))
                    .ok);
        fixture.window->show();
        QCOMPARE(fixture.Models(), QStringList({"B15", "M5", "SW12", "T25", "W8"}));
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(LibraryWindowTest)
#include "library_window_test.moc"
