// Loading and saving a typical speaker file in a private temporary folder: the readers
// and the writer the program uses (the save flushes to disk and renames over the old
// file), and the parse and serialise steps alone in memory for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_io.h"
#include "files/speaker_file.h"

namespace {

using namespace vantor::files;

// A driver with four boxes, three of them charted, and a port.
SpeakerFile TypicalFile() {
    SpeakerFile file;
    file.model = "W300";
    file.manufacturer = "Acme Audio";
    file.description = "12 inch woofer, 150 W RMS";
    file.serial = "SN-0042";
    file.fsText = "30";
    file.qtsText = "0.4";
    file.vasText = "50";
    const char* const vb[4] = {"54.20", "120.00", "30.00", "50.00"};
    const char* const fb[4] = {"29.20", "25.00", "35.00", "0.00"};
    for (int box = 1; box <= UserBoxes; ++box) {
        BoxLines& lines = file.Box(box);
        lines.vbText = vb[box - 1];
        lines.fbText = fb[box - 1];
        lines.vb = std::stof(lines.vbText);
        lines.fb = std::stof(lines.fbText);
        lines.shown = box != 3;
    }
    file.portBoxText = "1";
    file.portBoxValue = 1;
    file.portDiameterText = "50.8 mm, 2'";
    return file;
}

// A fresh folder under the system's temporary directory, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench.XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    bool ok() const { return !path_.empty(); }
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void BM_ReadSpeakerFile(benchmark::State& run) {
    TempFolder folder;
    const std::string path = folder.File("w300.spk");
    if (!folder.ok() || WriteSpeakerFile(path, TypicalFile())) {
        run.SkipWithError("the temporary file could not be written");
        return;
    }
    for (auto _ : run) {
        ReadResult result = ReadSpeakerFile(path);
        if (result.status != ReadStatus::Loaded) {
            run.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(result.file.model.data());
    }
}
BENCHMARK(BM_ReadSpeakerFile);

// Every save replaces the file of the previous one, as Save does.
void BM_WriteSpeakerFile(benchmark::State& run) {
    TempFolder folder;
    const std::string path = folder.File("w300.spk");
    const SpeakerFile file = TypicalFile();
    if (!folder.ok()) {
        run.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : run) {
        if (WriteSpeakerFile(path, file)) {
            run.SkipWithError("the file could not be written");
            break;
        }
    }
}
BENCHMARK(BM_WriteSpeakerFile)->UseRealTime();

void BM_PreviewSpeakerFile(benchmark::State& run) {
    TempFolder folder;
    const std::string path = folder.File("w300.spk");
    if (!folder.ok() || WriteSpeakerFile(path, TypicalFile())) {
        run.SkipWithError("the temporary file could not be written");
        return;
    }
    for (auto _ : run) {
        PreviewResult result = PreviewSpeakerFile(path);
        benchmark::DoNotOptimize(result.model.data());
    }
}
BENCHMARK(BM_PreviewSpeakerFile);

void BM_ParseInMemory(benchmark::State& run) {
    const SerialiseResult bytes = Serialise(TypicalFile());
    for (auto _ : run) {
        ReadResult result = Parse(bytes.bytes);
        benchmark::DoNotOptimize(result.file.model.data());
    }
}
BENCHMARK(BM_ParseInMemory);

void BM_SerialiseInMemory(benchmark::State& run) {
    const SpeakerFile file = TypicalFile();
    for (auto _ : run) {
        SerialiseResult result = Serialise(file);
        benchmark::DoNotOptimize(result.bytes.data());
    }
}
BENCHMARK(BM_SerialiseInMemory);

}  // namespace
