// The GUI's manual page names every menu and every item of the speaker data window and
// the box designer, and every key of the driver details lines of the speaker file.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

#include "core/driver_details.h"
#include "support/main_window_fixture.h"
#include "windows/designer/designer_window.h"

namespace {

// The page's text with the escapes of its source undone where captions hold them.
QString PageText() {
    QFile page(QStringLiteral(VANTOR_MANUAL_PAGE));
    if (!page.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QString text = QString::fromUtf8(page.readAll());
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return text;
}

// A caption as the page writes it: no access key, "…" as three full stops.
QString Plain(QString caption) {
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0x2026), QStringLiteral("..."));
    return caption.trimmed();
}

void CollectCaptions(QMenu* menu, QStringList& captions) {
    captions << Plain(menu->title());
    for (QAction* item : menu->actions()) {
        if (item->menu() != nullptr) {
            CollectCaptions(item->menu(), captions);
        } else if (!item->isSeparator()) {
            captions << Plain(item->text());
        }
    }
}

QStringList MenuCaptions(QMenuBar* bar) {
    QStringList captions;
    for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr) {
            CollectCaptions(top->menu(), captions);
        }
    }
    return captions;
}

}  // namespace

class ManualPageTest : public QObject {
    Q_OBJECT

private slots:
    void NamesEveryMenuItem() {
        const QString page = PageText();
        QVERIFY(!page.isEmpty());
        vantor::testing::MainWindowFixture f;
        QStringList captions = MenuCaptions(f.window->menuBar());
        captions << MenuCaptions(f.window->EnsureDesigner()->menuBar());
        QVERIFY(captions.contains(QStringLiteral("Tools")));
        QStringList missing;
        for (const QString& caption : captions) {
            if (!page.contains(caption)) {
                missing << caption;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void DescribesTheDetailsLines() {
        const QString page = PageText();
        QVERIFY(page.contains(QStringLiteral("Vantor details 1")));
        for (const vantor::core::DetailField field : vantor::core::AllDetailFields) {
            const QString key = QString::fromUtf8(vantor::core::DetailKey(field).data(),
                                                  vantor::core::DetailKey(field).size());
            QVERIFY2(page.contains(
                         QRegularExpression(QStringLiteral("\\b") + key + QStringLiteral("\\b"))),
                     qPrintable(key));
        }
    }
};

QTEST_MAIN(ManualPageTest)
#include "manual_page_test.moc"
