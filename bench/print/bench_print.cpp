// The time to write the one-page report as a PDF, and the response graph as PNG and SVG,
// with all six boxes charted.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "print/graph_export.h"
#include "print/report.h"

using namespace vantor;

namespace {

// The application object the painting needs, offscreen unless a platform is set.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        static QGuiApplication app(argc, argv);
    }
}

core::DesignState SixBoxes() {
    core::DesignState state;
    state.fs = 30;
    state.Qts = 0.4f;
    state.Vas = 50;
    const float vb[] = {20, 50, 54.2f, 80, 43.1f, 61.7f};
    const float fb[] = {35, 0, 29.2f, 25, 31.4f, 27.9f};
    for (int slot = 1; slot <= 6; ++slot) {
        state.Vb(slot) = vb[slot - 1];
        state.fb(slot) = fb[slot - 1];
        state.BoxShown(slot) = 1;
    }
    return state;
}

print::ReportInput Input() {
    files::FieldTexts fields;
    fields.Model = "W200";
    fields.Manuf = "Acme";
    fields.Desc = "8 inch woofer, 100 W";
    fields.Serial = "12345";
    fields.fs_text = "30";
    fields.Qts_text = "0.4";
    fields.Vas_text = "50";
    const core::DesignState state = SixBoxes();
    return print::ReportInput{fields, state, graph::ChartFlags::FromState(state),
                              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
}

void ReportPdf(benchmark::State& bench) {
    EnsureApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const print::ReportInput input = Input();
    for (auto _ : bench) {
        const print::PdfResult result = print::WriteReportPdf(path, input);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(ReportPdf)->Unit(benchmark::kMillisecond);

void GraphPng(benchmark::State& bench) {
    EnsureApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.png"));
    const core::DesignState state = SixBoxes();
    const graph::ChartFlags charted = graph::ChartFlags::FromState(state);
    const int width = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        const print::ExportResult result = print::WriteGraphPng(path, width, state, charted);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(GraphPng)->Arg(print::DefaultPictureWidth)->Arg(2400)->Unit(benchmark::kMillisecond);

void GraphSvg(benchmark::State& bench) {
    EnsureApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.svg"));
    const core::DesignState state = SixBoxes();
    const graph::ChartFlags charted = graph::ChartFlags::FromState(state);
    for (auto _ : bench) {
        const print::ExportResult result =
            print::WriteGraphSvg(path, print::DefaultPictureWidth, state, charted);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(GraphSvg)->Unit(benchmark::kMillisecond);

}  // namespace
