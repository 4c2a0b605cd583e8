// Hostile text in every text field of the main window and the designer, and in the
// port-diameter box: a megabyte from the clipboard (Ctrl+V and Shift+Insert) or from
// code, control characters, characters a speaker file cannot hold, numbers beyond any
// range, and the odd bits of a number alone. Whatever comes in, nothing crashes, the
// design holds only finite numbers and each field ends as its rules say: the numeric
// key filter refuses and beeps, a free parameter field commits its leading number,
// an identity field is trimmed and cut when it is left.
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QtTest>
#include <cfloat>
#include <cmath>
#include <memory>

#include "core/design_state.h"
#include "platform/design_events.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "support/designer_controls.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/designer/designer_window.h"
#include "windows/main/main_window.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::MessageRequest;
using vantor::testing::Control;
using vantor::windows::DesignerWindow;
using vantor::windows::MainWindow;
using namespace vantor::testing::designer;

namespace {

// How a field takes its input.
enum class Kind {
    Identity,  // free typing, trimmed and cut on leaving
    Free,      // free typing, committed as a number on leaving
    Filtered,  // numeric key filter, committed as a number on leaving
    Diameter   // numeric key filter, read by the port calculator, never committed
};

enum class Way { CtrlV, ShiftInsert, SetText, Typed };

struct Committed {
    double value;
    QString text;
};

// One hostile input, with what each kind of field makes of it.
struct BadInput {
    const char* name;
    QString text;
    bool typeable;          // a megabyte is not typed key by key
    Committed whole;        // the whole text committed by the leading-number rule
    QString typedFiltered;  // what typing leaves in a filtered field
    int filteredBeeps;
    Committed typedFilteredCommit;
    QString typedFree;  // what typing leaves in a free field (no control characters)
    Committed typedFreeCommit;
    QString portLength;  // the port length the whole text gives, box 1 at 50 l / 40 Hz
};

// The longest text a single-line field holds.
constexpr int FieldCapacity = 32767;

const QString& Megabyte() {
    static const QString text = QStringLiteral("1234567890").repeated(104858);
    return text;
}

const std::vector<BadInput>& Inputs() {
    const Committed zero{0.0, QStringLiteral("0")};
    const Committed top{32767.0, QStringLiteral("32767")};
    // -1e400 is beyond a double; the commit keeps the most negative float.
    const Committed bottom{-static_cast<double>(FLT_MAX), QStringLiteral("-3.40282346638529E+38")};
    const Committed c1400{1400.0, QStringLiteral("1400")};
    const Committed c78{78.0, QStringLiteral("78")};
    // Omega, a CJK ideograph and an emoji: none of them has a Windows-1252 byte.
    const QString foreign = QStringLiteral("\u03A9\u4E2D\U0001F600");
    static const std::vector<BadInput> inputs = {
        {"megabyte", Megabyte(), false, top, {}, 0, zero, {}, zero, {}},
        {"control characters",
         QStringLiteral("\t7\x01\n8\x7f"),
         true,
         {7.0, "7"},
         "78",
         4,
         c78,
         "78",
         c78,
         "Pl = -3.7 mm"},
        {"not in Windows-1252", foreign, true, zero, "", 3, zero, foreign, zero, ""},
        {"1e400", "1e400", true, top, "1400", 1, c1400, "1e400", top, ""},
        {"-1e400", "-1e400", true, bottom, "1400", 2, c1400, "-1e400", bottom, ""},
        {"&H", "&H", true, zero, "", 2, zero, "&H", zero, ""},
        {"two points", "..", true, zero, "..", 0, zero, "..", zero, ""},
        {"lone minus", "-", true, zero, "", 1, zero, "-", zero, ""},
    };
    return inputs;
}

struct FieldSpec {
    const char* name;
    Kind kind;
    int limit;  // identity fields: characters kept on leaving
};

const std::vector<FieldSpec>& Fields() {
    static const std::vector<FieldSpec> fields = {
        {"Model", Kind::Identity, 20},     {"Manuf", Kind::Identity, 50},
        {"Desc", Kind::Identity, 50},      {"Serial", Kind::Identity, 35},
        {"fs_text", Kind::Filtered, 0},    {"Qts_text", Kind::Free, 0},
        {"Vas_text", Kind::Free, 0},       {"Vb_text(1)", Kind::Filtered, 0},
        {"Vb_text(2)", Kind::Filtered, 0}, {"Vb_text(3)", Kind::Filtered, 0},
        {"Vb_text(4)", Kind::Filtered, 0}, {"fb_text(1)", Kind::Filtered, 0},
        {"fb_text(2)", Kind::Filtered, 0}, {"fb_text(3)", Kind::Filtered, 0},
        {"fb_text(4)", Kind::Filtered, 0}, {"Port_Dia_text", Kind::Diameter, 0},
    };
    return fields;
}

// The first `count` characters; a character outside the basic plane is one character.
QString FirstCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        end += text.at(end).isHighSurrogate() ? 2 : 1;
    }
    return text.left(end);
}

// The key that types a character: its own key for ASCII letters, digits and signs,
// an unnamed key (as an input method or another layout delivers it) for the rest.
Qt::Key KeyFor(const QString& character) {
    const char16_t c = character.at(0).unicode();
    if (c >= 'a' && c <= 'z') {
        return static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
    }
    if (c > 0x20 && c < 0x7f) {
        return static_cast<Qt::Key>(QChar(c).toUpper().unicode());
    }
    return Qt::Key_unknown;
}

bool AllFinite(const DesignState& state) {
    bool finite = std::isfinite(state.fs) && std::isfinite(state.Qts) && std::isfinite(state.Vas);
    for (int slot = 1; slot <= 6; ++slot) {
        finite = finite && std::isfinite(state.Vb(slot)) && std::isfinite(state.fb(slot));
    }
    return finite;
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class FieldInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        services_.answer = Answer::Ok;
        state_.LineBreak = "\r\n";
        window_ = std::make_unique<MainWindow>(state_, details_, services_, events_, QString());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // A driver that the designer accepts, then the designer itself.
        Control<QLineEdit>(*window_, "fs_text").setText(QStringLiteral("30"));
        window_->fs_text_LostFocus();
        Control<QLineEdit>(*window_, "Qts_text").setText(QStringLiteral(".4"));
        window_->Qts_text_LostFocus();
        Control<QLineEdit>(*window_, "Vas_text").setText(QStringLiteral("100"));
        window_->Vas_text_LostFocus();
        Control<QPushButton>(*window_, "Freq").click();
        designer_ = window_->Designer();
        QVERIFY(designer_ != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(designer_));
        QVERIFY(messages_.isEmpty());
    }

    void cleanupTestCase() { window_.reset(); }

    void BadText_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("input");
        QTest::addColumn<Way>("way");
        const std::vector<std::pair<Way, const char*>> ways = {{Way::CtrlV, "Ctrl+V"},
                                                               {Way::ShiftInsert, "Shift+Insert"},
                                                               {Way::SetText, "set by code"},
                                                               {Way::Typed, "typed"}};
        for (int f = 0; f < static_cast<int>(Fields().size()); ++f) {
            for (int i = 0; i < static_cast<int>(Inputs().size()); ++i) {
                for (const auto& [way, wayName] : ways) {
                    if (way == Way::Typed && !Inputs()[i].typeable) {
                        continue;
                    }
                    QTest::addRow("%s, %s, %s", Fields()[f].name, Inputs()[i].name, wayName)
                        << f << i << way;
                }
            }
        }
    }

    void BadText() {
        QFETCH(int, field);
        QFETCH(int, input);
        QFETCH(Way, way);
        const FieldSpec& entry = Fields()[static_cast<std::size_t>(field)];
        const BadInput& bad = Inputs()[static_cast<std::size_t>(input)];
        const QString name = QString::fromLatin1(entry.name);
        QWidget* widget = Widget(name);
        QLineEdit* edit = Edit(name);
        QVERIFY(widget != nullptr && edit != nullptr);
        const bool inDesigner = widget->window() == designer_;
        QWidget* away = inDesigner ? static_cast<QWidget*>(Draw_it(*designer_, 5))
                                   : &Control<QPushButton>(*window_, "Freq");

        // A known design around the field: box 1 at 50 l / 40 Hz chosen for the port.
        Reset();
        edit->clear();
        QVERIFY(Focus(widget));
        beeps_ = 0;

        const QString whole = bad.text.left(FieldCapacity);
        QString before;  // what the field shows before it is left
        int beeps = 0;
        const bool refusesPaste = entry.kind == Kind::Filtered || entry.kind == Kind::Diameter;
        switch (way) {
            case Way::CtrlV:
            case Way::ShiftInsert:
                QApplication::clipboard()->setText(bad.text);
                if (way == Way::CtrlV) {
                    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
                } else {
                    QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
                }
                before = refusesPaste ? QString() : whole;
                beeps = refusesPaste ? 1 : 0;
                break;
            case Way::SetText:
                if (entry.kind == Kind::Diameter) {
                    Port_Dia_text(*designer_)->setEditText(bad.text);
                } else {
                    edit->setText(bad.text);
                }
                before = whole;
                break;
            case Way::Typed:
                Type(widget, bad.text);
                before = refusesPaste ? bad.typedFiltered : bad.typedFree;
                beeps = refusesPaste ? bad.filteredBeeps : 0;
                break;
        }
        QCOMPARE(edit->text(), before);
        QCOMPARE(beeps_, beeps);

        QVERIFY(Focus(away));
        QVERIFY(AllFinite(state_));
        QVERIFY(messages_.isEmpty());
        QCOMPARE(beeps_, beeps);

        switch (entry.kind) {
            case Kind::Identity:
                QCOMPARE(edit->text(), FirstCharacters(before, entry.limit));
                QCOMPARE(state_.fs, 30.0f);
                break;
            case Kind::Free:
            case Kind::Filtered: {
                Committed expected{0.0, QStringLiteral("0")};
                if (way == Way::SetText || (way != Way::Typed && !refusesPaste)) {
                    expected = bad.whole;
                } else if (way == Way::Typed) {
                    expected = refusesPaste ? bad.typedFilteredCommit : bad.typedFreeCommit;
                }
                QCOMPARE(edit->text(), expected.text);
                QCOMPARE(*Stored(name), static_cast<float>(expected.value));
                break;
            }
            case Kind::Diameter:
                // Never committed: the text stays as it is and is the design's diameter.
                QCOMPARE(edit->text(), before);
                QCOMPARE(QString::fromStdString(state_.PortDiameterText), before);
                if (way == Way::SetText) {
                    QCOMPARE(Port_length_text(*designer_)->text(), bad.portLength);
                }
                break;
        }

        if (inDesigner) {
            // Whatever the boxes now hold, the graph and the port calculator show numbers.
            designer_->RedrawAll();
            static const QRegularExpression notANumber(QStringLiteral("nan|inf"),
                                                       QRegularExpression::CaseInsensitiveOption);
            for (int slot = 1; slot <= 6; ++slot) {
                QVERIFY2(!notANumber.match(f3_text(*designer_, slot)->text()).hasMatch(),
                         qPrintable(f3_text(*designer_, slot)->text()));
            }
            static const QRegularExpression portLength(
                QStringLiteral("^(Pl = -?[0-9]+\\.[0-9]? mm)?$"));
            QVERIFY2(portLength.match(Port_length_text(*designer_)->text()).hasMatch(),
                     qPrintable(Port_length_text(*designer_)->text()));
            QVERIFY(!notANumber.match(Repeat_data(*designer_)->text()).hasMatch());
        }
    }

private:
    void Reset() {
        state_.fs = 30.0f;
        state_.Qts = 0.4f;
        state_.Vas = 100.0f;
        for (int k = 1; k <= 4; ++k) {
            state_.Vb(k) = 50.0f;
            state_.fb(k) = 40.0f;
        }
        Box(*designer_, 1)->setChecked(true);
        for (int slot = 1; slot <= 6; ++slot) {
            Draw_it(*designer_, slot)->setChecked(true);
        }
        messages_.clear();
    }

    QWidget* Widget(const QString& name) {
        if (name == QLatin1String("Port_Dia_text")) {
            return Port_Dia_text(*designer_);
        }
        return Edit(name);
    }

    QLineEdit* Edit(const QString& name) {
        static const QRegularExpression slotted(QStringLiteral("^(Vb|fb)_text\\(([1-4])\\)$"));
        if (const auto match = slotted.match(name); match.hasMatch()) {
            const int k = match.captured(2).toInt();
            return match.captured(1) == QLatin1String("Vb") ? Vb_text(*designer_, k)
                                                            : fb_text(*designer_, k);
        }
        if (name == QLatin1String("Port_Dia_text")) {
            return Port_Dia_text(*designer_)->lineEdit();
        }
        return window_->findChild<QLineEdit*>(name);
    }

    float* Stored(const QString& name) {
        static const QRegularExpression slotted(QStringLiteral("^(Vb|fb)_text\\(([1-4])\\)$"));
        if (const auto match = slotted.match(name); match.hasMatch()) {
            const int k = match.captured(2).toInt();
            return match.captured(1) == QLatin1String("Vb") ? &state_.Vb(k) : &state_.fb(k);
        }
        if (name == QLatin1String("fs_text")) {
            return &state_.fs;
        }
        return name == QLatin1String("Qts_text") ? &state_.Qts : &state_.Vas;
    }

    static bool Focus(QWidget* widget) {
        QWidget* window = widget->window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            return false;
        }
        widget->setFocus(Qt::OtherFocusReason);
        QWidget* focused = QApplication::focusWidget();
        return focused == widget || (focused != nullptr && focused->focusProxy() == widget) ||
               widget->isAncestorOf(focused);
    }

    // Types the text character by character, as keys that produce those characters.
    static void Type(QWidget* widget, const QString& text) {
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
            const QString character = text.mid(at, length);
            QTest::sendKeyEvent(QTest::Click, widget, KeyFor(character), character, Qt::NoModifier);
            at += length;
        }
    }

    DesignState state_;
    vantor::core::DriverDetails details_;
    vantor::testing::FakeServices services_;
    vantor::platform::DesignEvents events_;
    std::unique_ptr<MainWindow> window_;
    DesignerWindow* designer_ = nullptr;
    int& beeps_ = services_.beeps;
    QList<MessageRequest>& messages_ = services_.boxes;
};

QTEST_MAIN(FieldInputTest)
#include "field_input_test.moc"
