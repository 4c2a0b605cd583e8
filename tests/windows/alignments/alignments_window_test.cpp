// The alignments window offscreen: the table against the core's alignments, putting a
// row into a user box, the missing driver and the keyboard.
#include <QApplication>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "core/alignments.h"
#include "support/example_design.h"
#include "support/fake_services.h"
#include "tool_test_support.h"
#include "windows/alignments/alignments_window.h"

using namespace vantor;
using testing::Control;

namespace {

using vantor::testing::Driver;

int RowNamed(const QTableWidget* table, const QString& name) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name) {
            return r;
        }
    }
    return -1;
}

}  // namespace

class AlignmentsWindowTest : public QObject {
    Q_OBJECT

    // The design's change signals, which the windows follow.
    vantor::testing::FakeServices services_;
    vantor::platform::DesignEvents events_;

private slots:
    void TableMatchesTheCore();
    void PutInBoxTellsTheRow();
    void MissingDriverSaysSoInsteadOfATable();
    void RefreshesWhenShown();
    void KeyboardAndWindow();
};

void AlignmentsWindowTest::TableMatchesTheCore() {
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    windows::AlignmentsWindow form(nullptr, state, services_, events_);
    auto* table = &Control<QTableWidget>(&form, "Alignments_table");
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 8);
    const QStringList headers{"Name",    "Kind",      "Vb (l)", "fb (Hz)",
                              "f3 (Hz)", "Peak (dB)", "Qtc",    "Note"};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(table->horizontalHeaderItem(c)->text(), headers[c]);
    }
    const std::vector<core::AlignmentRow> rows = core::ClassicAlignments(state.DriverValues());
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    int existing = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        const core::AlignmentRow& row = rows[static_cast<std::size_t>(r)];
        auto cell = [&](int c) { return table->item(r, c)->text(); };
        QCOMPARE(cell(0), QString::fromStdString(row.name));
        QCOMPARE(cell(1), row.kind == core::BoxKind::Sealed ? QStringLiteral("Closed")
                                                            : QStringLiteral("Vented"));
        QCOMPARE(cell(7), QString::fromStdString(row.note));
        QCOMPARE(table->item(r, 7)->toolTip(), cell(7));
        if (!row.exists) {
            for (int c = 2; c <= 6; ++c) {
                QVERIFY2(cell(c).isEmpty(), qPrintable(cell(0)));
            }
            continue;
        }
        ++existing;
        // The numbers as shown, read back, are the core's to the shown decimals.
        QVERIFY(std::abs(cell(2).toDouble() - row.vb) <= 0.05 + 1e-6);
        QVERIFY(std::abs(cell(3).toDouble() - row.fb) <= 0.05 + 1e-6);
        QVERIFY(std::abs(cell(5).toDouble() - row.peakDb) <= 0.005 + 1e-6);
        if (row.f3Kind == core::F3Kind::Crossing) {
            QVERIFY(std::abs(cell(4).toDouble() - row.f3) <= 0.05 + 1e-6);
        }
        if (row.kind == core::BoxKind::Sealed) {
            // Qtc in three decimals: 0.577, not 0.58.
            QCOMPARE(cell(6).section(QLatin1Char('.'), 1).size(), 3);
            QVERIFY(std::abs(cell(6).toDouble() - row.qtc) <= 0.0005 + 1e-9);
        } else {
            QVERIFY(cell(6).isEmpty());
        }
    }
    // Qts 0.4 lies just below B4: QB3 exists, SQB3 does not; both reference boxes do.
    QVERIFY(existing >= 4);
    QVERIFY(!table->item(RowNamed(table, "QB3"), 2)->text().isEmpty());
    QVERIFY(table->item(RowNamed(table, "SQB3"), 2)->text().isEmpty());
    QVERIFY(!table->item(RowNamed(table, "Keele's Alignment"), 2)->text().isEmpty());
}

void AlignmentsWindowTest::PutInBoxTellsTheRow() {
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    windows::AlignmentsWindow form(nullptr, state, services_, events_);
    QSignalSpy calls(&form, &windows::AlignmentsWindow::boxPutIn);
    auto* table = &Control<QTableWidget>(&form, "Alignments_table");
    auto* box = &Control<QSpinBox>(&form, "Box_number");
    auto* put = &Control<QPushButton>(&form, "Put_In_Box");
    QVERIFY(table && box && put);
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 4);
    const std::vector<core::AlignmentRow> rows = core::ClassicAlignments(state.DriverValues());

    struct Pick {
        const char* name;
        int slot;
    };
    for (const Pick& pick :
         {Pick{"QB3", 3}, Pick{"Closed Qtc 0.707", 1}, Pick{"Dovan's Alignment", 4}}) {
        const int r = RowNamed(table, pick.name);
        QVERIFY2(r >= 0, pick.name);
        table->setCurrentCell(r, 0);
        box->setValue(pick.slot);
        QVERIFY(put->isEnabled());
        calls.clear();
        put->click();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].toInt(), pick.slot);
        // The row as the table shows it, within the shown decimal of the row's floats.
        const float vb = calls[0][1].toFloat();
        const float fb = calls[0][2].toFloat();
        QCOMPARE(vb, table->item(r, 2)->text().toFloat());
        QCOMPARE(fb, table->item(r, 3)->text().toFloat());
        QVERIFY(std::abs(vb - rows[static_cast<std::size_t>(r)].vb) <= 0.05f + 1e-5f);
        QVERIFY(std::abs(fb - rows[static_cast<std::size_t>(r)].fb) <= 0.05f + 1e-5f);
    }
    // A row without a box cannot be put anywhere.
    table->setCurrentCell(RowNamed(table, "SQB3"), 0);
    QVERIFY(!put->isEnabled());
    calls.clear();
    put->click();
    QVERIFY(calls.isEmpty());
}

void AlignmentsWindowTest::MissingDriverSaysSoInsteadOfATable() {
    for (const core::DesignState& state : {Driver(0.0f, 0.4f, 50.0f), Driver(30.0f, 0.0f, 50.0f)}) {
        windows::AlignmentsWindow form(nullptr, state, services_, events_);
        form.show();
        auto* table = &Control<QTableWidget>(&form, "Alignments_table");
        auto* missing = &Control<QLabel>(&form, "Missing_text");
        QVERIFY(table && missing);
        QVERIFY(!table->isVisible());
        QVERIFY(missing->isVisible());
        QCOMPARE(missing->text(), QStringLiteral("No alignments: fs, Qts and Vas must be above 0"));
        QVERIFY(!Control<QPushButton>(&form, "Put_In_Box").isEnabled());
    }
}

void AlignmentsWindowTest::RefreshesWhenShown() {
    core::DesignState state = Driver(0.0f, 0.4f, 50.0f);
    windows::AlignmentsWindow form(nullptr, state, services_, events_);
    form.show();
    QVERIFY(!Control<QTableWidget>(&form, "Alignments_table").isVisible());
    form.hide();
    state.fs = 30.0f;  // the driver was typed meanwhile
    form.show();
    auto* table = &Control<QTableWidget>(&form, "Alignments_table");
    QVERIFY(table->isVisible());
    QCOMPARE(table->rowCount(),
             static_cast<int>(core::ClassicAlignments(state.DriverValues()).size()));
    QCOMPARE(Control<QLabel>(&form, "Driver_text").text(),
             QStringLiteral("fs 30 Hz    Qts 0.4    Vas 50 Ltrs"));
}

void AlignmentsWindowTest::KeyboardAndWindow() {
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    QWidget designer;
    designer.resize(400, 300);
    designer.show();
    auto* form = new windows::AlignmentsWindow(&designer, state, services_, events_);
    // A dialog of the designer: its access keys are its own.
    QCOMPARE(form->windowType(), Qt::Dialog);
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!form->isModal());
    QCOMPARE(form->font().family(), QStringLiteral("Arial"));
    QVERIFY(form->font().bold());
    QCOMPARE(form->font().pointSize(), 9);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    testing::SaveScreenshot(form, QStringLiteral("alignments"));

    // Alt+X reaches the box number; the help line follows the focus.
    QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &Control<QSpinBox>(form, "Box_number"));
    QCOMPARE(Control<QLabel>(form, "Help_Line").text(),
             QStringLiteral("The user box 1 to 4 that Put in Box fills"));
    QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &Control<QTableWidget>(form, "Alignments_table"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(AlignmentsWindowTest)
#include "alignments_window_test.moc"
