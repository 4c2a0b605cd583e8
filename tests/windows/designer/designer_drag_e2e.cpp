// Opens the designer with a design on a real display and waits to be driven from outside.
//
//   designer_drag_e2e show DIR   opens the designer and stays until DIR/quit appears
//   designer_drag_e2e drag DIR   waits for box panel 2 to be dragged onto panel 4 with the
//                                mouse, then checks the swap and exits (0 when it is right)
//
// Both write DIR/ready once the graph is drawn: the screen positions of a free spot on
// panel 2 and on panel 4 ("x2 y2 x4 y4"). A drag writes DIR/dragging when it starts.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "core/graph_geometry.h"
#include "core/response.h"
#include "graph/response_graph.h"
#include "platform/geometry.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "support/designer_controls.h"
#include "windows/designer/designer_window.h"

using namespace vantor;
using namespace vantor::testing::designer;

namespace {

// Share of a slot's segment midpoints where its curve colour lies within a pixel.
double CurveCoverage(const QImage& image, const core::DesignState& state, int slot) {
    const auto response = core::EvaluateBox(state, slot, true);
    if (!response) {
        return 0;
    }
    const QRgb colour = graph::SlotColour(slot).rgb();
    const double ratio = image.devicePixelRatio();
    int tried = 0;
    int found = 0;
    for (const core::Segment& s : core::CurveSegments(*response)) {
        const int cx = int(std::lround((s.x0 + s.x1) / 2 / 15 * ratio));
        const int cy = int(std::lround((s.y0 + s.y1) / 2 / 15 * ratio));
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy) {
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                hit = image.valid(cx + dx, cy + dy) && image.pixel(cx + dx, cy + dy) == colour;
            }
        }
        ++tried;
        found += hit ? 1 : 0;
    }
    return tried == 0 ? 0 : double(found) / tried;
}

int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s show|drag DIR\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);

    core::DesignState state;
    state.CurrentFileName = core::UntitledName;
    state.fs = 30;
    state.Qts = 0.4f;
    state.Vas = 50;
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.BoxShown(1) = 1;
    state.Vb(2) = 50;  // sealed, charted: red
    state.fb(2) = 0;
    state.BoxShown(2) = 1;
    state.Vb(3) = 30;
    state.fb(3) = 35;
    state.BoxShown(3) = 1;
    state.Vb(4) = 120;  // vented, charted: magenta
    state.fb(4) = 25;
    state.BoxShown(4) = 1;
    state.BoxShown(5) = 1;
    state.PortBox = 1;
    state.PortDiameterText = "50.8 mm, 2'";

    // The main window's fields that the opening command reads.
    QWidget main;
    main.setWindowTitle("Vantor");
    auto* model = new QLineEdit("W300", &main);
    auto* manuf = new QLineEdit("Acme Audio", &main);
    auto* desc = new QLineEdit("12 inch woofer", &main);
    auto* fs = new QLineEdit("30", &main);
    auto* qts = new QLineEdit("0.4", &main);
    auto* vas = new QLineEdit("50", &main);
    int top = 0;
    for (QLineEdit* field : {model, manuf, desc, fs, qts, vas}) {
        field->setGeometry(10, top + 10, 200, 22);
        top += 26;
    }
    main.setGeometry(40, 40, 240, 180);
    main.show();

    core::DriverDetails details;
    platform::Services services = platform::Services::System();
    platform::DesignEvents events;
    windows::DesignerWindow designer(state, details, services, events);
    platform::BusyPointer busy({&main});
    designer.ShowDesign(model->text() + "  " + manuf->text() + "  " + desc->text(), busy);

    const QString former2Vb = Vb_text(designer, 2)->text();
    const QString former4Vb = Vb_text(designer, 4)->text();
    bool ready = false;
    bool dragging = false;
    int ticks = 0;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;
        if (!ready) {
            // The first draw has run once box 1's volume has the focus.
            if (designer.isActiveWindow() && !Redraw(designer)->isEnabled()) {
                ready = true;
                const QPoint spot(platform::twips(1700), platform::twips(1250));
                const QPoint from = Cabinet(designer, 2)->mapToGlobal(spot);
                const QPoint to = Cabinet(designer, 4)->mapToGlobal(spot);
                QFile file(dir + "/ready");
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(QStringLiteral("%1 %2 %3 %4\n")
                                   .arg(from.x())
                                   .arg(from.y())
                                   .arg(to.x())
                                   .arg(to.y())
                                   .toLatin1());
                }
                std::printf("ready: %d %d -> %d %d\n", from.x(), from.y(), to.x(), to.y());
                std::fflush(stdout);
            }
        } else if (mode == "show") {
            if (QFile::exists(dir + "/quit")) {
                app.quit();
            }
        } else if (!dragging && Cabinet(designer, 2)->findChild<QDrag*>() != nullptr) {
            // The press started the panel's drag; its loop runs this timer too.
            dragging = true;
            QFile file(dir + "/dragging");
            if (file.open(QIODevice::WriteOnly)) {
                file.write("2\n");
            }
        } else if (Vb_text(designer, 4)->text() == former2Vb) {
            QApplication::processEvents();
            Check(Vb_text(designer, 2)->text() == former4Vb, "panel 2 holds the former box 4");
            Check(fb_text(designer, 4)->text() == "0" && fb_text(designer, 2)->text() == "25",
                  "tunings exchanged");
            Check(state.Vb(4) == 50.0f && state.Vb(2) == 120.0f && state.fb(2) == 25.0f,
                  "the design state follows the panels");
            Check(f3_text(designer, 4)->text().startsWith("f3 :    ") &&
                      f3_text(designer, 2)->text().startsWith("f3 :    "),
                  "f3 labels set");
            const QImage& image = Graph(designer)->Image();
            const double magenta = CurveCoverage(image, state, 4);
            const double red = CurveCoverage(image, state, 2);
            std::printf("coverage: box 4 (magenta) %.2f, box 2 (red) %.2f\n", magenta, red);
            Check(magenta > 0.8, "the former box 2 is drawn in magenta");
            Check(red > 0.5, "the former box 4 is drawn in red");
            Check(QApplication::focusWidget() == Vb_text(designer, 4), "focus in Vb_text(4)");
            Check(Vb_text(designer, 4)->cursorPosition() == 2, "caret at the end");
            Check(platform::GetPointer(Cabinet(designer, 2)) == platform::Pointer::Default,
                  "the panel's pointer is the default");
            image.save(dir + "/canvas-after-drag.png");
            app.exit(failures == 0 ? 0 : 1);
        }
        if (ticks > 600) {
            std::printf("FAILED: timed out (%s)\n", ready ? "no drop arrived" : "never ready");
            app.exit(3);
        }
    });
    poll.start(50);
    return app.exec();
}
