// The Driver Details window offscreen: its look, the commit of each field, refusals, the
// Qes warning, the derived values and the contradictions, Refresh and closing.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "platform/design_events.h"
#include "platform/messages.h"
#include "platform/ss_panel.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/details/driver_details_window.h"

using vantor::core::DesignState;
using vantor::core::DetailField;
using vantor::core::DriverDetails;
using vantor::platform::Answer;
using vantor::platform::Icon;
using vantor::platform::MessageRequest;
using vantor::platform::SSPanel;
using vantor::windows::DriverDetailsWindow;

Q_DECLARE_METATYPE(DetailField)

namespace {

// A control by name, through the one finder: a missing one stops the test with the names
// there are.
template <typename T = QWidget>
T* Find(QObject* root, const QString& name) {
    return &vantor::testing::Control<T>(root, name);
}

QRect Twips(int left, int top, int width, int height) {
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0),
                 qRound(height / 15.0));
}

// No value: a prior or expected value column holds NaN.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

std::optional<double> Optional(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// The fields top to bottom, with their detail.
const QList<QPair<QString, DetailField>> AllFields{
    {"Re_text", DetailField::Re},   {"Le_text", DetailField::Le},      {"Bl_text", DetailField::Bl},
    {"Sd_text", DetailField::Sd},   {"Xmax_text", DetailField::Xmax},  {"Pe_text", DetailField::Pe},
    {"Qes_text", DetailField::Qes}, {"Volts_text", DetailField::Volts}};
// The typed fields below them.
const QList<QPair<QString, DetailField>> LaterFields{{"Qms_text", DetailField::Qms},
                                                     {"Mms_text", DetailField::Mms},
                                                     {"Cms_text", DetailField::Cms},
                                                     {"Rms_text", DetailField::Rms}};

// One details window on its own state, details and services; every beep counted, every
// box recorded and answered, every change reported counted.
struct Fixture {
    DesignState state;
    DriverDetails details;
    vantor::testing::FakeServices services;
    vantor::platform::DesignEvents events;
    std::unique_ptr<DriverDetailsWindow> window;
    QList<MessageRequest>& boxes = services.boxes;
    int& beeps = services.beeps;
    // What the window tells of changed details.
    std::unique_ptr<QSignalSpy> changes;

    explicit Fixture(float qts = 0.4f) {
        state.Qts = qts;
        window = std::make_unique<DriverDetailsWindow>(state, details, events, services, nullptr);
        changes = std::make_unique<QSignalSpy>(window.get(), &DriverDetailsWindow::detailsChanged);
    }
    ~Fixture() {
        changes.reset();
        window.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool Show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    QLineEdit* Field(const QString& name) { return Find<QLineEdit>(window.get(), name); }
    QLabel* Warning() { return Find<QLabel>(window.get(), QStringLiteral("Qes_Warning")); }
    QPushButton* CloseButton() {
        return Find<QPushButton>(window.get(), QStringLiteral("Close_Button"));
    }

    // Replaces a field's text by typing (an empty text: the old one deleted) and leaves
    // the field for the Close button.
    void Type(const QString& name, const QString& typed) {
        QLineEdit* field = Field(name);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        CloseButton()->setFocus(Qt::TabFocusReason);
    }
};

}  // namespace

class DriverDetailsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void Window() {
        Fixture f;
        DriverDetailsWindow& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Driver Details"));
        QVERIFY(!w.isModal());
        // As wide as it has always been, taller by the six rows below the first eight.
        QCOMPARE(w.size(), Twips(0, 0, 5880, 8220).size());
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowSystemMenuHint)));
        auto* back = Find<SSPanel>(&w, QStringLiteral("Panel3D1"));
        QCOMPARE(back->Fill(), QColor(192, 192, 192));
        QCOMPARE(back->geometry(), QRect(QPoint(0, 0), w.size()));
    }

    void Fields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("row");
        auto row = [](const char* name, const char16_t* caption, const char16_t* unit, int i) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(caption)
                                << QString::fromUtf16(unit) << i;
        };
        row("Re", u"&Re :", u"Ω", 0);
        row("Le", u"&Le :", u"mH", 1);
        row("Bl", u"&Bl :", u"T·m", 2);
        row("Sd", u"&Sd :", u"cm²", 3);
        row("Xmax", u"&Xmax :", u"mm, one way", 4);
        row("Pe", u"&Pe :", u"W", 5);
        row("Qes", u"&Qes :", u"", 6);
        row("Volts", u"&Drive level :", u"V RMS", 7);
        row("Qms", u"Q&ms :", u"", 8);
        row("Mms", u"M&ass Mms :", u"g", 9);
        row("Cms", u"C&ompl. Cms :", u"mm/N", 10);
        row("Rms", u"Resis&t. Rms :", u"kg/s", 11);
        row("Vd", u"&Vd :", u"cm³", 12);
        row("EBP", u"&EBP :", u"Hz", 13);
    }
    // Each field sits 30 twips inside a cyan inset panel 60 twips larger, its label on the
    // left (bold Arial 9, the access key leading to the field), its unit on the right.
    void Fields() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, unit);
        QFETCH(int, row);
        Fixture f;
        const int top = 300 + 420 * row;
        auto* label = Find<QLabel>(f.window.get(), name + "_Label");
        auto* panel = Find<SSPanel>(f.window.get(), name + "_Panel");
        QLineEdit* field = f.Field(name + "_text");
        QVERIFY(label && panel && field);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->buddy(), field);
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pointSizeF(), 9.0);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(label->geometry(), Twips(240, top + 60, 1380, 255));
        QCOMPARE(panel->geometry(), Twips(1680, top, 1095, 315));
        QCOMPARE(panel->GetBevel(), SSPanel::Bevel::Inset);
        QCOMPARE(panel->Fill(), QColor(0, 255, 255));
        QCOMPARE(field->parentWidget(), panel);
        QCOMPARE(field->geometry(), Twips(30, 30, 1035, 255));
        QVERIFY(!field->hasFrame());
        QCOMPARE(field->palette().color(QPalette::Base), QColor(0, 255, 255));
        QCOMPARE(field->font().family(), QStringLiteral("Arial"));
        QVERIFY(field->font().bold());
        auto* unitLabel = f.window->findChild<QLabel*>(name + "_Unit");
        if (unit.isEmpty()) {
            QVERIFY(unitLabel == nullptr);
        } else {
            QVERIFY(unitLabel != nullptr);
            QCOMPARE(unitLabel->text(), unit);
        }
        // The caption fits its label.
        QVERIFY(label->fontMetrics().horizontalAdvance(QString(caption).remove('&')) <=
                label->width());
        // The access key takes the focus to the field.
        QVERIFY(f.Show());
        const QChar key = caption.at(caption.indexOf('&') + 1);
        QTest::keyClick(f.window.get(), key.toLower().toLatin1(), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void FocusOrderAndHelp() {
        Fixture f;
        QVERIFY(f.Show());
        QStringList order;
        QWidget* start = f.Field(QStringLiteral("Re_text"));
        QCOMPARE(QApplication::focusWidget(), start);
        QStringList help;
        QWidget* w = start;
        do {
            order << w->objectName();
            help << Find<QLabel>(f.window.get(), QStringLiteral("Help_Line"))->text();
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
        } while (w != start && order.size() < 20);
        QCOMPARE(order,
                 QStringList({"Re_text", "Le_text", "Bl_text", "Sd_text", "Xmax_text", "Pe_text",
                              "Qes_text", "Volts_text", "Qms_text", "Mms_text", "Cms_text",
                              "Rms_text", "Vd_text", "EBP_text", "Close_Button"}));
        QCOMPARE(help, QStringList({
                           "Enter voice coil DC resistance in ohms",
                           "Enter voice coil inductance in millihenries (0 allowed)",
                           "Enter force factor in tesla metres",
                           "Enter effective cone area in square centimetres",
                           "Enter linear excursion in millimetres, one way (peak)",
                           "Enter thermal power rating in watts",
                           "Enter electrical Q factor; it must exceed Qts",
                           "Enter drive level in volts RMS; empty means 2.83 V",
                           "Enter mechanical Q factor; it must exceed Qts",
                           "Enter moving mass with the air load in grams",
                           "Enter suspension compliance in mm per newton",
                           "Enter mechanical resistance in kg per second",
                           "Displaced volume Sd · Xmax, derived only",
                           "Efficiency bandwidth fs / Qes, derived only",
                           "Space Bar or Click to close this window",
                       }));
        // Every help text fits in the window.
        auto* line = Find<QLabel>(f.window.get(), QStringLiteral("Help_Line"));
        for (const QString& text : help) {
            QVERIFY2(line->x() + line->fontMetrics().horizontalAdvance(text) < f.window->width(),
                     qPrintable(text));
        }
        QCOMPARE(f.beeps, 0);
    }

    void Commit_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<DetailField>("detail");
        QTest::addColumn<double>("prior");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        auto row = [](const char* name, const char* field, DetailField detail, double prior,
                      const char* typed, const char* shown, double stored) {
            QTest::newRow(name) << QString::fromLatin1(field) << detail << prior
                                << QString::fromLatin1(typed) << QString::fromLatin1(shown)
                                << stored;
        };
        row("Re", "Re_text", DetailField::Re, None, "6.4", "6.4", 6.4);
        row("Le leading point", "Le_text", DetailField::Le, None, ".5", "0.5", 0.5);
        row("Le zero accepted", "Le_text", DetailField::Le, 0.3, "0", "0", 0.0);
        row("Bl up to the second point", "Bl_text", DetailField::Bl, None, "12.5.3", "12.5", 12.5);
        row("Sd clamped", "Sd_text", DetailField::Sd, None, "99999", "32767", 32767.0);
        row("Xmax", "Xmax_text", DetailField::Xmax, 2.0, "5.25", "5.25", 5.25);
        row("Pe", "Pe_text", DetailField::Pe, None, "100", "100", 100.0);
        row("Qes above Qts", "Qes_text", DetailField::Qes, None, ".45", "0.45", 0.45);
        row("drive level", "Volts_text", DetailField::Volts, None, "4", "4", 4.0);
        row("Re emptied", "Re_text", DetailField::Re, 6.4, "", "", None);
        row("drive level emptied", "Volts_text", DetailField::Volts, 4.0, "", "", None);
        row("Bl retyped the same", "Bl_text", DetailField::Bl, 12.0, "12.00", "12", 12.0);
        row("Qms above Qts", "Qms_text", DetailField::Qms, None, "4", "4", 4.0);
        row("Mms", "Mms_text", DetailField::Mms, None, "36.5", "36.5", 36.5);
        row("Cms", "Cms_text", DetailField::Cms, 0.5, ".78", "0.78", 0.78);
        row("Rms emptied", "Rms_text", DetailField::Rms, 1.2, "", "", None);
    }
    // Leaving a field stores its value in normal form and marks the design changed; the
    // changed handler runs only when the stored value is another one.
    void Commit() {
        QFETCH(QString, field);
        QFETCH(DetailField, detail);
        QFETCH(double, prior);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        Fixture f;
        f.details.Field(detail) = Optional(prior);
        f.window->Refresh();
        QVERIFY(!f.state.DataChanged);
        QVERIFY(f.Show());
        f.Type(field, typed);
        QCOMPARE(f.Field(field)->text(), shown);
        QCOMPARE(f.details.Field(detail), Optional(stored));
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.changes->count(), Optional(prior) == Optional(stored) ? 0 : 1);
        QCOMPARE(f.beeps, 0);
        QVERIFY(f.boxes.isEmpty());
        // Only this detail changed.
        for (const auto& [name, other] : AllFields + LaterFields) {
            if (other != detail) {
                QVERIFY2(!f.details.Field(other), qPrintable(name));
            }
        }
    }

    void Refusal_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<DetailField>("detail");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const char* field, DetailField detail, const char* typed,
                      const char* message) {
            QTest::newRow(name) << QString::fromLatin1(field) << detail
                                << QString::fromLatin1(typed) << QString::fromLatin1(message);
        };
        row("Re zero", "Re_text", DetailField::Re, "0", "Re must be greater than 0.");
        row("Bl zero", "Bl_text", DetailField::Bl, "0.00", "Bl must be greater than 0.");
        row("Sd no number", "Sd_text", DetailField::Sd, ".", "Sd must be greater than 0.");
        row("Xmax zero", "Xmax_text", DetailField::Xmax, "0", "Xmax must be greater than 0.");
        row("Pe zero", "Pe_text", DetailField::Pe, "0", "Pe must be greater than 0.");
        row("Qes zero", "Qes_text", DetailField::Qes, "0", "Qes must be greater than 0.");
        row("Qes below Qts", "Qes_text", DetailField::Qes, ".3", "Qes must be greater than Qts.");
        row("Qes equal to Qts", "Qes_text", DetailField::Qes, ".4",
            "Qes must be greater than Qts.");
        row("drive level zero", "Volts_text", DetailField::Volts, "0",
            "Drive level must be greater than 0.");
        row("Qms below Qts", "Qms_text", DetailField::Qms, ".3", "Qms must be greater than Qts.");
        row("Mms zero", "Mms_text", DetailField::Mms, "0", "Mms must be greater than 0.");
        row("Cms zero", "Cms_text", DetailField::Cms, "0", "Cms must be greater than 0.");
        row("Rms no number", "Rms_text", DetailField::Rms, ".", "Rms must be greater than 0.");
    }
    // A refused value is not stored: a beep and a box naming the field, the stored value
    // back in the field, and the focus kept there.
    void Refusal() {
        QFETCH(QString, field);
        QFETCH(DetailField, detail);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;  // Qts 0.4
        f.details.Field(detail) = 0.75;
        f.window->Refresh();
        QVERIFY(f.Show());
        f.Type(field, typed);
        QCOMPARE(f.beeps, 1);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().title, QStringLiteral("Vantor"));
        QCOMPARE(f.boxes.first().text, message);
        QCOMPARE(f.boxes.first().icon, Icon::Exclamation);
        QCOMPARE(f.details.Field(detail), std::optional<double>(0.75));
        QCOMPARE(f.Field(field)->text(), QStringLiteral("0.75"));
        QCOMPARE(QApplication::focusWidget(), f.Field(field));
        QCOMPARE(f.changes->count(), 0);
    }

    // Without a Qts Qes is only checked against 0.
    void QesWithoutQts() {
        Fixture f(0.0f);
        QVERIFY(f.Show());
        f.Type(QStringLiteral("Qes_text"), QStringLiteral(".3"));
        QCOMPARE(f.details.Qes, std::optional<double>(0.3));
        QVERIFY(f.boxes.isEmpty());
    }

    // Bl and Qes that disagree are accepted, with a warning line in the window while they do.
    void QesWarning() {
        Fixture f(0.2f);
        f.state.fs = 30.0f;
        f.state.Vas = 50.0f;
        f.details.Re = 6.4;
        f.details.Sd = 500.0;
        f.details.Bl = 20.0;
        f.window->Refresh();
        QVERIFY(f.Show());
        QVERIFY(f.Warning()->isHidden());
        f.Type(QStringLiteral("Qes_text"), QStringLiteral("0.68"));
        QCOMPARE(f.details.Qes, std::optional<double>(0.68));
        QVERIFY(f.Warning()->isVisible());
        QCOMPARE(f.Warning()->text(),
                 QStringLiteral("Bl and Qes disagree: fs, Vas, Sd, Bl and Re give Qes 0.59, the "
                                "given Qes is 0.68."));
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.beeps, 0);
        // The whole text is in view, wrapped within the label.
        const QRect needed = f.Warning()->fontMetrics().boundingRect(
            QRect(0, 0, f.Warning()->width(), 1000), Qt::TextWordWrap, f.Warning()->text());
        QVERIFY(needed.height() <= f.Warning()->height());

        f.Type(QStringLiteral("Qes_text"), QStringLiteral("0.6"));
        QVERIFY(f.Warning()->isHidden());
        // Bl changed to disagree again; emptying it leaves nothing to check.
        f.Type(QStringLiteral("Bl_text"), QStringLiteral("30"));
        QVERIFY(f.Warning()->isVisible());
        f.Type(QStringLiteral("Bl_text"), QString());
        QVERIFY(f.Warning()->isHidden());
    }

    // Refresh shows the stored details and leaves DataChanged alone; an unset drive level
    // is an empty field showing 2.83 greyed.
    void Refresh() {
        Fixture f(0.2f);
        f.state.fs = 30.0f;
        f.state.Vas = 50.0f;
        f.details.Re = 6.4;
        f.details.Le = 0.0;
        f.details.Bl = 30.0;
        f.details.Sd = 500.0;
        f.details.Qes = 0.6;
        f.state.DataChanged = false;
        f.window->Refresh();
        QStringList texts;
        for (const auto& [name, detail] : AllFields) {
            texts << f.Field(name)->text();
        }
        QCOMPARE(texts, QStringList({"6.4", "0", "30", "500", "", "", "0.6", ""}));
        QCOMPARE(f.Field(QStringLiteral("Volts_text"))->placeholderText(), QStringLiteral("2.83"));
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(f.changes->count(), 0);
        QVERIFY(!f.Warning()->isHidden());
        f.details.Bl = 20.0;
        f.window->Refresh();
        QVERIFY(f.Warning()->isHidden());
    }

    // The fields take digits and full stops only; every other key beeps and is dropped.
    void RefusedKeysBeep() {
        Fixture f;
        QVERIFY(f.Show());
        int expected = 0;
        for (const auto& [name, detail] : AllFields) {
            QLineEdit* field = f.Field(name);
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(field, QStringLiteral("-, a+e"));
            expected += 6;
            QCOMPARE(f.beeps, expected);
            QCOMPARE(field->text(), QString());
            QTest::keyClicks(field, QStringLiteral("1.5"));
            QCOMPARE(f.beeps, expected);
            QCOMPARE(field->text(), QStringLiteral("1.5"));
        }
    }

    // Esc, the Close button and its access key close the window, committing the field
    // being typed in first; Enter in a field does not close it.
    void Closing_data() {
        QTest::addColumn<int>("way");  // 0 Esc, 1 click on Close, 2 Alt+C
        QTest::newRow("Esc") << 0;
        QTest::newRow("Close clicked") << 1;
        QTest::newRow("Alt+C") << 2;
    }
    void Closing() {
        QFETCH(int, way);
        Fixture f;
        QVERIFY(f.Show());
        QLineEdit* re = f.Field(QStringLiteral("Re_text"));
        QTest::keyClicks(re, QStringLiteral("6.40"));
        QTest::keyClick(re, Qt::Key_Return);
        QVERIFY(f.window->isVisible());
        switch (way) {
            case 0:
                QTest::keyClick(re, Qt::Key_Escape);
                break;
            case 1:
                QTest::mouseClick(f.CloseButton(), Qt::LeftButton);
                break;
            default:
                QTest::keyClick(f.window.get(), Qt::Key_C, Qt::AltModifier);
                break;
        }
        // A button pressed by its access key clicks a moment later.
        QTRY_VERIFY(!f.window->isVisible());
        QCOMPARE(f.details.Re, std::optional<double>(6.4));
        QCOMPARE(f.changes->count(), 1);
    }

    // A value refused as the window closes keeps it open, the focus in the field.
    void RefusalKeepsWindowOpen() {
        Fixture f;
        QVERIFY(f.Show());
        QLineEdit* qes = f.Field(QStringLiteral("Qes_text"));
        qes->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(qes, QStringLiteral(".1"));
        QTest::keyClick(qes, Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().text, QStringLiteral("Qes must be greater than Qts."));
        QCOMPARE(QApplication::focusWidget(), qes);
        QCOMPARE(qes->text(), QString());
        QVERIFY(!f.details.Qes);
        QTest::keyClick(qes, Qt::Key_Escape);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.boxes.size(), 1);
    }

    // The worked driver: fs 30 Hz and Vas 50 l typed, Qts left out, Qes and Qms given.
    static void Worked(Fixture& f) {
        f.state.fs = 30.0f;
        f.state.Vas = 50.0f;
        f.details.Re = 6.2;
        f.details.Le = 0.5;
        f.details.Bl = 9.5;
        f.details.Sd = 214.0;
        f.details.Xmax = 6.0;
        f.details.Pe = 100.0;
        f.details.Qes = 0.45;
        f.details.Qms = 4.0;
        f.window->Refresh();
    }

    void Derived_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("from");
        // Cms = Vas/(ρc²Sd²), Mms = 1/((2π·fs)²·Cms), Rms = 2π·fs·Mms/Qms, Vd = Sd·Xmax,
        // EBP = fs/Qes, worked out by hand with ρ 1.18 kg/m³ and c 344 m/s.
        QTest::newRow("Cms") << "Cms_text"
                             << "0.7819"
                             << "Derived from Vas and Sd";
        QTest::newRow("Mms") << "Mms_text"
                             << "36"
                             << "Derived from Cms and fs";
        QTest::newRow("Rms") << "Rms_text"
                             << "1.696"
                             << "Derived from Qms, fs and Mms";
        QTest::newRow("Vd") << "Vd_text"
                            << "128.4"
                            << "Derived from Sd and Xmax";
        QTest::newRow("EBP") << "EBP_text"
                             << "66.67"
                             << "Derived from Qes and fs";
    }
    // An empty field whose value follows from the others shows it in grey, read-only,
    // saying where it came from; typing into it changes nothing.
    void Derived() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, from);
        Fixture f(0.0f);
        Worked(f);
        f.state.DataChanged = false;
        QVERIFY(f.Show());
        QLineEdit* field = f.Field(name);
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->placeholderText(), shown);
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->toolTip(), from);
        QCOMPARE(field->palette().color(QPalette::PlaceholderText), QColor(128, 128, 128));
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(Find<QLabel>(f.window.get(), QStringLiteral("Help_Line"))->text(), from);
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), QString());
        f.CloseButton()->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.changes->count(), 0);
        QVERIFY(!f.state.DataChanged);
        QVERIFY(!f.details.Mms && !f.details.Cms && !f.details.Rms);
        // A given value shows black and editable as it always has.
        QLineEdit* qms = f.Field(QStringLiteral("Qms_text"));
        QCOMPARE(qms->text(), QStringLiteral("4"));
        QVERIFY(!qms->isReadOnly());
        QVERIFY(qms->toolTip().isEmpty());
        QCOMPARE(qms->palette().color(QPalette::Text), QColor(Qt::black));
        // Worked this way the driver holds together: no warning.
        QVERIFY(f.Warning()->isHidden());
    }

    // Clearing what a derived value came from leaves its field empty and editable; a
    // value typed there is given, and what it gives follows. Without Qms, Mms, Cms or Rms
    // the first eight fields are typed as they always were.
    void ClearingTheSourceFreesTheField() {
        Fixture f(0.0f);
        f.state.fs = 30.0f;
        f.state.Vas = 50.0f;
        f.details.Re = 6.2;
        f.details.Sd = 214.0;
        f.details.Qes = 0.45;
        f.details.Qms = 4.0;
        f.window->Refresh();
        QVERIFY(f.Show());
        QLineEdit* bl = f.Field(QStringLiteral("Bl_text"));
        QCOMPARE(bl->placeholderText(), QStringLiteral("9.669"));
        QVERIFY(bl->isReadOnly());
        QCOMPARE(bl->toolTip(), QStringLiteral("Derived from Re, Qes, fs and Mms"));
        f.Type(QStringLiteral("Re_text"), QString());
        QVERIFY(!f.details.Re);
        QCOMPARE(bl->placeholderText(), QString());
        QVERIFY(!bl->isReadOnly());
        QVERIFY(bl->toolTip().isEmpty());
        f.Type(QStringLiteral("Bl_text"), QStringLiteral("9.5"));
        QCOMPARE(f.details.Bl, std::optional<double>(9.5));
        QVERIFY(!bl->isReadOnly());
        // Now Re follows from Bl.
        QLineEdit* re = f.Field(QStringLiteral("Re_text"));
        QCOMPARE(re->placeholderText(), QStringLiteral("5.986"));
        QVERIFY(re->isReadOnly());
        f.Type(QStringLiteral("Qms_text"), QString());
        QVERIFY(re->placeholderText().isEmpty());
        QVERIFY(!re->isReadOnly());
        // The rows below them show what follows all the same.
        QVERIFY(!f.Field(QStringLiteral("Mms_text"))->placeholderText().isEmpty());
    }

    // Values of the whole set more than 5 % apart are named in the warning area in the
    // core's words, beside the Bl and Qes check; the given value is kept.
    void Contradictions() {
        Fixture f(0.35f);
        Worked(f);
        f.details.Bl = 14.0;
        f.window->Refresh();
        QVERIFY(f.Show());
        QVERIFY(f.Warning()->isVisible());
        const QString text = f.Warning()->text();
        QVERIFY2(text.startsWith(QStringLiteral("Bl and Qes disagree: fs, Vas, Sd, Bl and Re give "
                                                "Qes 0.21, the given Qes is 0.45.")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Qts 0.35 given, 0.40 from Qes and Qms.")),
                 qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("Bl 14 T·m given, 9.67 T·m from Re, Qes, fs and Mms.")),
            qPrintable(text));
        const QRect needed = f.Warning()->fontMetrics().boundingRect(
            QRect(0, 0, f.Warning()->width(), 1000), Qt::TextWordWrap, text);
        QVERIFY(needed.height() <= f.Warning()->height());
        // Qms taken away, Qts is given alone again; only the Bl and Qes check speaks.
        f.Type(QStringLiteral("Qms_text"), QString());
        QVERIFY(!f.Warning()->text().contains(QStringLiteral("Qts 0.35")));
        QVERIFY(f.Warning()->text().startsWith(QStringLiteral("Bl and Qes disagree")));
        QVERIFY(f.boxes.isEmpty());
    }

    // The window follows the design: fs, Qts and Vas changed elsewhere and details
    // changed elsewhere show in the derived values at once; the given values the main
    // window hands over are the ones the window starts from.
    void FollowsTheDesign() {
        Fixture f(0.0f);
        Worked(f);
        QVERIFY(f.Show());
        QLineEdit* ebp = f.Field(QStringLiteral("EBP_text"));
        QCOMPARE(ebp->placeholderText(), QStringLiteral("66.67"));
        f.state.fs = 45.0f;
        emit f.events.DesignChanged();
        QCOMPARE(ebp->placeholderText(), QStringLiteral("100"));
        f.details.Qes = 0.5;
        emit f.events.DetailsChanged();
        QCOMPARE(f.Field(QStringLiteral("Qes_text"))->text(), QStringLiteral("0.5"));
        QCOMPARE(ebp->placeholderText(), QStringLiteral("90"));
        // A Qts the design derived is no given Qts: Qes below it is not refused.
        f.state.Qts = 0.45f;
        f.window->SetGivenBoxParameters([] { return std::array<double, 3>{45.0, 0.0, 50.0}; });
        f.Type(QStringLiteral("Qes_text"), QStringLiteral("0.42"));
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.details.Qes, std::optional<double>(0.42));
    }

    // The first eight rows keep their places; the new ones, the warning, the button and
    // the help line lie below them, inside the window.
    void LayoutBelowTheFirstRows() {
        Fixture f;
        QWidget* last = f.Field(QStringLiteral("Volts_text"))->parentWidget();
        int bottom = last->geometry().bottom();
        for (const char* name : {"Qms", "Mms", "Cms", "Rms", "Vd", "EBP"}) {
            auto* panel = Find<SSPanel>(f.window.get(), QLatin1String(name) + "_Panel");
            QVERIFY2(panel->geometry().top() > bottom, name);
            bottom = panel->geometry().bottom();
        }
        QVERIFY(f.Warning()->geometry().top() > bottom);
        QCOMPARE(f.Warning()->geometry(), Twips(240, 6240, 5400, 960));
        QVERIFY(f.CloseButton()->geometry().top() > f.Warning()->geometry().bottom());
        QCOMPARE(f.CloseButton()->geometry(), Twips(2340, 7320, 1200, 375));
        auto* help = Find<QLabel>(f.window.get(), QStringLiteral("Help_Line"));
        QVERIFY(help->geometry().top() > f.CloseButton()->geometry().bottom());
        QVERIFY(help->geometry().bottom() < f.window->height());
    }

    // A picture of the window with some details and the warning, for looking at.
    void Picture() {
        Fixture f(0.2f);
        f.state.fs = 30.0f;
        f.state.Vas = 50.0f;
        f.details.Re = 6.4;
        f.details.Le = 0.45;
        f.details.Bl = 20.0;
        f.details.Sd = 500.0;
        f.details.Xmax = 6.5;
        f.details.Pe = 100.0;
        f.details.Qes = 0.68;
        f.window->Refresh();
        QVERIFY(f.Show());
        f.Field(QStringLiteral("Qes_text"))->setFocus(Qt::TabFocusReason);
        const QImage picture = f.window->grab().toImage();
        QCOMPARE(picture.size(), f.window->size() * picture.devicePixelRatio());
        QVERIFY(picture.save(QDir::current().filePath(QStringLiteral("driver_details.png"))));
    }
};

QTEST_MAIN(DriverDetailsWindowTest)
#include "driver_details_window_test.moc"
