// The driver library at the size a user's shelf can grow to: 10,000 driver files in a
// private temporary folder, listed (ReadLibrary), filtered as a search is typed one key
// at a time (FilterLibrary), and every driver ranked by its best box (RankDrivers)
// beside one driver's optimisation (OptimiseBox).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/driver_ranking.h"
#include "core/number_text.h"
#include "core/optimiser.h"
#include "files/driver_library.h"
#include "files/speaker_file.h"

namespace {

using namespace vantor;

constexpr int LibrarySize = 10000;

// The shortest text of a value with up to four significant digits, as a data sheet
// gives it.
std::string Text(double value) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.4g", value);
    return buffer.data();
}

// One generated driver: a manufacturer of twenty, a model, a description, fs, Qts and
// Vas spread as real woofers and midranges are, and the details a data sheet gives.
files::SpeakerFile GeneratedDriver(int n, std::mt19937& random) {
    static const std::array<const char*, 20> makers = {
        "Acme Audio", "Zed",      "Northwind", "Basswerk",  "Cone & Coil", "Lumen",  "Ostrava",
        "Keystone",   "Harbour",  "Tallis",    "Vireo",     "Sonique",     "Delmar", "Brightline",
        "Orchard",    "Fjordlyd", "Kestrel",   "Ambertone", "Piedmont",    "Quarry"};
    static const std::array<const char*, 6> kinds = {"woofer",   "subwoofer",  "midbass",
                                                     "midrange", "full range", "mid-woofer"};
    static const std::array<int, 7> inches = {4, 5, 6, 8, 10, 12, 15};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int size = inches[static_cast<std::size_t>(n) % inches.size()];
    files::SpeakerFile file;
    file.manufacturer = makers[static_cast<std::size_t>(n) % makers.size()];
    file.model = std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(size) + "-" +
                 std::to_string(n);
    file.description = std::to_string(size) + " inch " +
                       kinds[static_cast<std::size_t>(n / 7) % kinds.size()] + ", " +
                       (n % 3 == 0 ? "paper cone" : "polypropylene cone");
    const double fs = 18.0 + 80.0 * unit(random) * (6.0 / size);
    const double qts = 0.2 + 0.5 * unit(random);
    const double vas = 2.0 + 8.0 * size * size * (0.5 + unit(random)) / 4.0;
    file.fsText = Text(fs);
    file.qtsText = Text(qts);
    file.vasText = Text(vas);
    file.details.Re = n % 2 == 0 ? 3.2 + unit(random) : 5.6 + unit(random);
    file.details.Sd = 3.14159 * std::pow(size * 1.1, 2.0);
    file.details.Xmax = 2.0 + 10.0 * unit(random);
    file.details.Pe = 20.0 + 40.0 * size * unit(random);
    file.details.Qes = qts * (1.05 + 0.3 * unit(random));
    return files::DriverOnlyFile(file);
}

// A fresh folder of the generated drivers under the system's temporary directory,
// removed at the end; written once per process.
class GeneratedLibrary {
public:
    GeneratedLibrary() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-library.XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        std::mt19937 random(20261230);
        for (int n = 0; n < LibrarySize; ++n) {
            const files::SerialiseResult bytes = files::Serialise(GeneratedDriver(n, random));
            if (!bytes.ok) {
                return;
            }
            const std::string name = "driver " + std::to_string(n) + ".spk";
            std::ofstream(std::filesystem::path(pattern) / name, std::ios::binary) << bytes.bytes;
        }
        path_ = pattern;
    }
    ~GeneratedLibrary() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    GeneratedLibrary(const GeneratedLibrary&) = delete;
    GeneratedLibrary& operator=(const GeneratedLibrary&) = delete;

    bool ok() const { return !path_.empty(); }
    std::string Folder() const { return path_.string(); }

    static const GeneratedLibrary& Shared() {
        static const GeneratedLibrary library;
        return library;
    }

private:
    std::filesystem::path path_;
};

void BM_ReadLibrary(benchmark::State& run) {
    const GeneratedLibrary& library = GeneratedLibrary::Shared();
    if (!library.ok()) {
        run.SkipWithError("the library could not be written");
        return;
    }
    std::size_t drivers = 0;
    for (auto _ : run) {
        const files::Library read = files::ReadLibrary(library.Folder());
        drivers = read.drivers.size();
        benchmark::DoNotOptimize(read.drivers.data());
    }
    run.counters["drivers"] = static_cast<double>(drivers);
    run.counters["threads"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search field as the user types "8 inch woofer" with a highest fs of 60 Hz: one
// filter per key, each over the whole library (the window filters the full list again
// at every key). The time per iteration is one key's.
void BM_FilterLibraryPerKey(benchmark::State& run) {
    const GeneratedLibrary& shared = GeneratedLibrary::Shared();
    if (!shared.ok()) {
        run.SkipWithError("the library could not be written");
        return;
    }
    const files::Library library = files::ReadLibrary(shared.Folder());
    const std::string typed = "8 inch woofer";
    std::size_t key = 0;
    std::size_t matches = 0;
    for (auto _ : run) {
        files::LibraryFilter filter;
        filter.search = typed.substr(0, key % typed.size() + 1);
        filter.fsMax = 60.0;
        const std::vector<std::size_t> shown = files::FilterLibrary(library, filter);
        matches = shown.size();
        benchmark::DoNotOptimize(shown.data());
        ++key;
    }
    run.counters["drivers"] = static_cast<double>(library.drivers.size());
    run.counters["last_matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_FilterLibraryPerKey)->Unit(benchmark::kMillisecond);

// The whole typed search, sorted by fs after every key, as the table shows it.
void BM_FilterAndSortWholeSearch(benchmark::State& run) {
    const GeneratedLibrary& shared = GeneratedLibrary::Shared();
    if (!shared.ok()) {
        run.SkipWithError("the library could not be written");
        return;
    }
    const files::Library library = files::ReadLibrary(shared.Folder());
    const std::string typed = "8 inch woofer";
    for (auto _ : run) {
        for (std::size_t key = 1; key <= typed.size(); ++key) {
            files::LibraryFilter filter;
            filter.search = typed.substr(0, key);
            std::vector<std::size_t> shown = files::FilterLibrary(library, filter);
            files::SortLibrary(shown, library, files::LibraryColumn::Fs, true);
            benchmark::DoNotOptimize(shown.data());
        }
    }
    run.counters["keys"] = static_cast<double>(typed.size());
}
BENCHMARK(BM_FilterAndSortWholeSearch)->Unit(benchmark::kMillisecond);

std::vector<core::Driver> LibraryDrivers() {
    const GeneratedLibrary& shared = GeneratedLibrary::Shared();
    std::vector<core::Driver> drivers;
    if (!shared.ok()) {
        return drivers;
    }
    for (const files::LibraryDriver& d : files::ReadLibrary(shared.Folder()).drivers) {
        drivers.push_back({core::StoreSingle(d.fs.value_or(0.0)),
                           core::StoreSingle(d.qts.value_or(0.0)),
                           core::StoreSingle(d.vas.value_or(0.0))});
    }
    return drivers;
}

core::OptimiserRequest SixtyLitres() {
    core::OptimiserRequest request;
    request.maxVb = 60.0;
    request.maxPeakDb = 1.0;
    return request;
}

// Every driver of the library on every core (the argument: threads, 0 for one per core).
void BM_RankDrivers(benchmark::State& run) {
    const std::vector<core::Driver> drivers = LibraryDrivers();
    if (drivers.size() != static_cast<std::size_t>(LibrarySize)) {
        run.SkipWithError("the library could not be read");
        return;
    }
    const auto threads = static_cast<unsigned>(run.range(0));
    std::size_t ranked = 0;
    std::size_t leftOut = 0;
    for (auto _ : run) {
        const core::RankingResult result =
            core::RankDrivers(drivers, SixtyLitres(), nullptr, threads);
        ranked = result.ranking.size();
        leftOut = result.leftOut;
        benchmark::DoNotOptimize(result.ranking.data());
    }
    run.counters["drivers"] = static_cast<double>(drivers.size());
    run.counters["ranked"] = static_cast<double>(ranked);
    run.counters["left_out"] = static_cast<double>(leftOut);
    run.counters["threads"] =
        static_cast<double>(threads == 0 ? std::thread::hardware_concurrency() : threads);
}
BENCHMARK(BM_RankDrivers)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The same on one core, once: the sum of the per-driver times.
BENCHMARK(BM_RankDrivers)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One driver's optimisation, the mean over the library's first hundred drivers, for the
// per-driver time beside the ranking.
void BM_OptimiseBoxPerDriver(benchmark::State& run) {
    const std::vector<core::Driver> drivers = LibraryDrivers();
    if (drivers.size() < 100) {
        run.SkipWithError("the library could not be read");
        return;
    }
    std::size_t next = 0;
    for (auto _ : run) {
        const core::OptimiserResult result = core::OptimiseBox(drivers[next % 100], SixtyLitres());
        benchmark::DoNotOptimize(result.measures.f3);
        ++next;
    }
}
BENCHMARK(BM_OptimiseBoxPerDriver)->Unit(benchmark::kMillisecond);

}  // namespace
