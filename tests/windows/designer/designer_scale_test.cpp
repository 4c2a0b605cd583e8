// The box designer drawn larger and smaller than its layout's own size, offscreen: the
// size it takes when restored, the frequency scale under the canvas, the captions of the
// box panels and the port diameter box's arrow, each over a table of factors.
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "core/graph_geometry.h"
#include "graph/graph_vocabulary.h"
#include "platform/geometry.h"
#include "platform/pointer.h"
#include "support/designer_controls.h"
#include "support/fake_services.h"
#include "windows/designer/designer_scale.h"
#include "windows/designer/designer_window.h"

using namespace vantor;
using namespace vantor::testing::designer;

namespace {

// The three drivers of the caption table: the example driver, a large one (alignment
// volumes of four digits) and a small one (tunings above 100 Hz).
struct Driver {
    float fs;
    float Qts;
    float Vas;
};
constexpr Driver Drivers[] = {{30, 0.4f, 50}, {18, 0.5f, 1500}, {250, 0.35f, 3}};

// A sizing of the window: a client area of the layout at a factor, or a whole window.
struct Sizing {
    QSize size;
    bool window = false;
};

void AddSizings() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("window");
    // Every hundredth from half size to two and a half times: the client area is just
    // large enough in width, and higher than it needs.
    for (int hundredths = 50; hundredths <= 250; ++hundredths) {
        const double factor = hundredths / 100.0;
        const QSize client(static_cast<int>(std::ceil(793 * factor)),
                           static_cast<int>(std::ceil(551 * factor)) + 40);
        QTest::newRow(qPrintable(QString("factor %1").arg(factor, 0, 'f', 2))) << client << false;
    }
    // Restored windows a user makes smaller, and maximised ones on common screens
    // (less a title bar).
    QTest::newRow("restored 623 x 472") << QSize(623, 472) << true;
    QTest::newRow("restored 700 x 530") << QSize(700, 530) << true;
    QTest::newRow("maximised 1280 x 1024") << QSize(1280, 1000) << true;
    QTest::newRow("maximised 1920 x 1080") << QSize(1920, 1056) << true;
}

// Columns of an image that hold ink: a pixel much darker than the window's sky blue.
std::vector<bool> InkColumns(const QImage& image) {
    std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height() && !ink[static_cast<std::size_t>(x)]; ++y) {
            ink[static_cast<std::size_t>(x)] = qGray(image.pixel(x, y)) < 128;
        }
    }
    return ink;
}

}  // namespace

class DesignerScaleTest : public QObject {
    Q_OBJECT

private:
    core::DesignState state;
    core::DriverDetails details;
    std::unique_ptr<testing::FakeServices> services;
    platform::DesignEvents events;
    std::unique_ptr<QWidget> opener;
    std::unique_ptr<windows::DesignerWindow> designer;

    // Fills the designer for a driver, both alignment boxes and box 1 charted, and draws
    // (the f3 captions set).
    bool Open(const Driver& driver) {
        state.fs = driver.fs;
        state.Qts = driver.Qts;
        state.Vas = driver.Vas;
        state.Vb(1) = 54.2f;
        state.fb(1) = 29.2f;
        state.BoxShown(1) = 1;
        state.BoxShown(5) = 1;
        state.BoxShown(6) = 1;
        opener->show();
        platform::BusyPointer busy({opener.get()});
        designer->ShowDesign(QStringLiteral("W300  Vantor  test"), busy);
        if (!QTest::qWaitForWindowExposed(designer.get())) {
            return false;
        }
        designer->RedrawAll();
        return true;
    }

    // A normal window of the given size, or with a client area of that size.
    bool Resize(const Sizing& sizing) {
        designer->setWindowState(Qt::WindowNoState);
        const int menu = designer->menuBar()->height();
        const QSize window = sizing.window ? sizing.size : sizing.size + QSize(0, menu);
        designer->resize(window);
        return QTest::qWaitFor([&] {
            return designer->size() == window &&
                   designer->centralWidget()->size() == window - QSize(0, menu);
        });
    }

private slots:
    void init();
    void cleanup();

    void RestoredDesignerTakesTheLayoutsOwnSize();
    void FrequencyScaleStandsUnderItsGridLines_data() { AddSizings(); }
    void FrequencyScaleStandsUnderItsGridLines();
    void PanelCaptionsFitTheirBoxes_data() { AddSizings(); }
    void PanelCaptionsFitTheirBoxes();
    void DiameterArrowScalesWithItsBox_data();
    void DiameterArrowScalesWithItsBox();
};

void DesignerScaleTest::init() {
    state = core::DesignState{};
    state.CurrentFileName = core::UntitledName;
    details = core::DriverDetails{};
    services = std::make_unique<testing::FakeServices>();
    opener = std::make_unique<QWidget>();
    opener->resize(200, 100);
    designer = std::make_unique<windows::DesignerWindow>(state, details, *services, events);
}

void DesignerScaleTest::cleanup() {
    designer.reset();
    opener.reset();
    services.reset();
}

// Shown maximised; restored, the window is the layout's own size, all of it in sight.
void DesignerScaleTest::RestoredDesignerTakesTheLayoutsOwnSize() {
    QVERIFY(designer->windowState() & Qt::WindowMaximized);
    const QSize layout(793, 551);
    QCOMPARE(designer->size(), layout + QSize(0, designer->menuBar()->sizeHint().height()));
    designer->setWindowState(Qt::WindowNoState);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QTRY_COMPARE(designer->centralWidget()->size(), layout);
    QCOMPARE(platform::LayoutScale(designer->centralWidget()), 1.0);
    for (QWidget* control : {static_cast<QWidget*>(Graph(*designer)),
                             static_cast<QWidget*>(Port_Calculator(*designer)),
                             static_cast<QWidget*>(X_Axis(*designer))}) {
        QVERIFY2(designer->centralWidget()->rect().contains(control->geometry()),
                 qPrintable(control->objectName()));
    }
}

// The scale as drawn: its numbers read from left to right off the picture, each where
// its ink is. Each number's middle lies under its grid line (within 5 pixels at the
// layout's own size, in proportion at others), "10" starts at the canvas's left edge,
// every number lies inside the canvas, and the unit "Hz" follows 700 whole, inside the
// window.
void DesignerScaleTest::FrequencyScaleStandsUnderItsGridLines() {
    QFETCH(QSize, size);
    QFETCH(bool, window);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QVERIFY(Resize({size, window}));
    QWidget* client = designer->centralWidget();
    QLabel* axis = X_Axis(*designer);
    const QRect canvas = Graph(*designer)->geometry();
    const double factor = platform::LayoutScale(client);

    const QRect strip = axis->geometry() & client->rect();
    const QImage picture = client->grab(strip).toImage();
    QCOMPARE(picture.width(), strip.width());
    const std::vector<bool> ink = InkColumns(picture);
    const int columns = static_cast<int>(ink.size());
    const QFontMetricsF metrics(axis->font(), axis);
    const double tolerance = 5 * factor + 1;

    if (factor == 1.0) {
        // At its own size the scale is the line of numbers and blanks as a label draws it.
        QLabel line(axis->text());
        line.setFont(axis->font());
        QPalette colours = axis->palette();
        colours.setBrush(QPalette::Window, axis->palette().window());
        colours.setBrush(QPalette::WindowText, axis->palette().windowText());
        line.setPalette(colours);
        line.setAutoFillBackground(true);
        line.resize(axis->size());
        QCOMPARE(axis->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 line.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    int cursor = 0;
    for (const graph::ScaleMark& mark : graph::FrequencyScaleMarks) {
        const QString text = QLatin1String(mark.text);
        int start = cursor;
        while (start < columns && !ink[static_cast<std::size_t>(start)]) {
            ++start;
        }
        QVERIFY2(start < columns, qPrintable(QString("\"%1\" is missing").arg(text)));
        // The mark's ink: as wide as the font draws it, to the end of its last stroke.
        const int expected = static_cast<int>(std::ceil(metrics.tightBoundingRect(text).width()));
        int last = start;
        for (int x = start; x < columns && x <= start + expected; ++x) {
            if (ink[static_cast<std::size_t>(x)]) {
                last = x;
            }
        }
        while (last + 1 < columns && ink[static_cast<std::size_t>(last + 1)]) {
            ++last;
        }
        QVERIFY2(last - start + 1 >= expected - 3,
                 qPrintable(QString("\"%1\" is cut: %2 of %3 pixels")
                                .arg(text)
                                .arg(last - start + 1)
                                .arg(expected)));
        cursor = last + 1;

        const double left = strip.left() + start;
        const double right = strip.left() + last + 1;
        if (mark.frequency == 800) {
            // The unit: right of the 700 Hz line, inside the window.
            QVERIFY(left > canvas.left() + core::XOfFrequency(700) / 15 * factor);
            QVERIFY(right <= client->width());
            continue;
        }
        QVERIFY2(
            left >= canvas.left() && right <= canvas.left() + canvas.width(),
            qPrintable(
                QString("\"%1\" at %2 to %3 outside the canvas").arg(text).arg(left).arg(right)));
        if (mark.frequency == 10) {
            QVERIFY2(left - canvas.left() <= 2 * factor + 1,
                     qPrintable(QString("\"10\" starts at %1").arg(left - canvas.left())));
            continue;
        }
        const double line = canvas.left() + core::XOfFrequency(mark.frequency) / 15 * factor;
        const double middle = (left + right) / 2;
        QVERIFY2(std::abs(middle - line) <= tolerance,
                 qPrintable(QString("\"%1\" stands %2 pixels from its line (factor %3)")
                                .arg(text)
                                .arg(middle - line, 0, 'f', 1)
                                .arg(factor)));
    }
}

// Every label of the six box panels writes its whole text inside its box, and the labels
// of an alignment panel's row stay a gap short of the next one ("54.07" and "Ltrs" apart);
// the chart check boxes' captions fit beside their indicators. For three drivers, after
// the graph is drawn (the f3 captions of the charted alignment boxes set).
void DesignerScaleTest::PanelCaptionsFitTheirBoxes() {
    QFETCH(QSize, size);
    QFETCH(bool, window);
    for (const Driver& driver : Drivers) {
        QVERIFY(Open(driver));
        QVERIFY(Resize({size, window}));
        QWidget* client = designer->centralWidget();
        const double factor = platform::LayoutScale(client);
        const int gap = std::max(1, static_cast<int>(2 * factor));
        // What the user sees: every control painted once.
        client->grab();
        const QString at = QString(" (fs %1, factor %2)").arg(driver.fs).arg(factor);

        for (int slot = 1; slot <= 6; ++slot) {
            QWidget* panel = Cabinet(*designer, slot);
            for (QLabel* label :
                 panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                const int advance = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(advance <= label->width(),
                         qPrintable(QString("%1 \"%2\": %3 of %4 pixels")
                                        .arg(label->objectName(), label->text())
                                        .arg(advance)
                                        .arg(label->width()) +
                                    at));
            }
            QCheckBox* check = Draw_it(*designer, slot);
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            option.rect = check->rect();
            const QRect beside =
                check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            const int advance = check->fontMetrics().horizontalAdvance(check->text());
            QVERIFY2(advance <= beside.width(),
                     qPrintable(QString("%1 \"%2\": %3 of %4 pixels")
                                    .arg(check->objectName(), check->text())
                                    .arg(advance)
                                    .arg(beside.width()) +
                                at));
        }
        for (int slot : {5, 6}) {
            const QString prefix = slot == 5 ? "Keele" : "Dovan";
            const std::vector<QLabel*> row{
                &testing::Control<QLabel>(designer.get(), prefix + "_Vb"), Label1(*designer, slot),
                &testing::Control<QLabel>(designer.get(), prefix + "_fb"), Label4(*designer, slot),
                f3_text(*designer, slot)};
            for (std::size_t n = 0; n + 1 < row.size(); ++n) {
                const int end =
                    row[n]->x() + row[n]->fontMetrics().horizontalAdvance(row[n]->text());
                QVERIFY2(end + gap <= row[n + 1]->x(),
                         qPrintable(QString("\"%1\" ends at %2, \"%3\" starts at %4")
                                        .arg(row[n]->text())
                                        .arg(end)
                                        .arg(row[n + 1]->text())
                                        .arg(row[n + 1]->x()) +
                                    at));
            }
        }
    }
}

void DesignerScaleTest::DiameterArrowScalesWithItsBox_data() {
    QTest::addColumn<double>("factor");
    for (double factor : {0.6, 0.78, 1.24, 1.5, 2.0, 2.42}) {
        QTest::newRow(qPrintable(QString("factor %1").arg(factor))) << factor;
    }
}

// The drop-down's arrow button and its arrow grow and shrink with the box: as wide as at
// the layout's own size times the factor (the arrow within a fifth); the text field
// stops at the button.
void DesignerScaleTest::DiameterArrowScalesWithItsBox() {
    QFETCH(double, factor);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QComboBox* box = Port_Dia_text(*designer);
    // The button and the arrow's ink, in pixels of the box.
    const auto measure = [box](int& button, int& arrow) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect place = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxArrow, box);
        button = place.width();
        const QImage picture = box->grab().toImage();
        int left = picture.width();
        int right = -1;
        for (int y = 2; y < picture.height() - 2; ++y) {
            for (int x = place.left() + 2; x < std::min(picture.width() - 2, place.right() - 1);
                 ++x) {
                if (picture.pixelColor(x, y).lightness() < 140) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        arrow = right - left + 1;
        return box->lineEdit()->geometry().right() < place.left();
    };
    QVERIFY(Resize({QSize(793, 551), false}));
    int ownButton = 0;
    int ownArrow = 0;
    QVERIFY(measure(ownButton, ownArrow));
    QVERIFY(ownArrow > 4);

    const QSize client(static_cast<int>(std::ceil(793 * factor)),
                       static_cast<int>(std::ceil(551 * factor)) + 40);
    QVERIFY(Resize({client, false}));
    QCOMPARE(platform::LayoutScale(box), factor);
    int button = 0;
    int arrow = 0;
    QVERIFY2(measure(button, arrow), "the text field runs over the arrow button");
    QVERIFY2(
        std::abs(button - ownButton * factor) <= 1,
        qPrintable(QString("button %1 pixels, %2 at its own size").arg(button).arg(ownButton)));
    // The arrow's soft edges make its ink a pixel or so narrower than the arrow.
    QVERIFY2(std::abs(double(arrow) / ownArrow - factor) <= 0.2 * factor,
             qPrintable(QString("arrow %1 pixels, %2 at its own size").arg(arrow).arg(ownArrow)));
}

QTEST_MAIN(DesignerScaleTest)
#include "designer_scale_test.moc"
