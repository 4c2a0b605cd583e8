// Time of one RedrawAll on a 1920x1080 maximised designer with all six boxes charted:
// erase, grid, six curves with their f3 labels and the port recalculation, with the
// layout filling the window (the canvas and its lines at the layout's factor). A redraw
// runs inside an event handler; the frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/driver_details.h"
#include "platform/design_events.h"
#include "platform/geometry.h"
#include "platform/services.h"
#include "six_boxes.h"
#include "windows/designer/designer_widgets.h"
#include "windows/designer/designer_window.h"

namespace {

// An offscreen application on one 1920x1080 screen at 96 dpi, unless a platform is set.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_designer";
    static char* argv[] = {name, nullptr};
    static QTemporaryDir dir;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && dir.isValid()) {
        const QString config = dir.filePath("screen.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,
                "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            setenv("QT_QPA_PLATFORM", qPrintable("offscreen:configfile=" + config), 1);
        }
    }
    static QApplication app(argc, argv);
    return app;
}

void BM_RedrawAllSixBoxes(benchmark::State& bench) {
    App();
    vantor::core::DesignState state = vantor::bench::SixBoxes();

    vantor::core::DriverDetails details;
    vantor::platform::Services services = vantor::platform::Services::System();
    vantor::platform::DesignEvents events;
    vantor::windows::DesignerWindow designer(state, details, services, events);
    const auto control = [&designer](const QString& name) {
        return designer.findChild<QWidget*>(name);
    };
    for (int slot = 1; slot <= 6; ++slot) {
        static_cast<QCheckBox*>(control(QStringLiteral("Draw_it(%1)").arg(slot)))->setChecked(true);
    }
    static_cast<QRadioButton*>(control(QStringLiteral("Box(1)")))->setChecked(true);
    static_cast<QComboBox*>(control(QStringLiteral("Port_Dia_text")))->setEditText("50.8 mm, 2'");
    designer.showMaximized();
    QCoreApplication::processEvents();
    auto* canvas = static_cast<vantor::windows::GraphCanvas*>(control(QStringLiteral("Graph")));

    for (auto _ : bench) {
        designer.RedrawAll();
        benchmark::DoNotOptimize(canvas->Image().constBits());
    }
    bench.counters["window_width"] = designer.width();
    bench.counters["window_height"] = designer.height();
    bench.counters["layout_factor"] = vantor::platform::LayoutScale(canvas);
    bench.counters["canvas_width"] = canvas->width();
    bench.counters["canvas_height"] = canvas->height();
}

}  // namespace

BENCHMARK(BM_RedrawAllSixBoxes)->Unit(benchmark::kMicrosecond);
