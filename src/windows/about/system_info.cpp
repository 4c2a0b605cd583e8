#include "windows/about/system_info.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/number_text.h"
#include "platform/geometry.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vantor::windows {

namespace {

std::function<SystemInformation()>& Source() {
    static std::function<SystemInformation()> source;
    return source;
}

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number after "Key:" on its own line of meminfo text, if the line exists.
bool MeminfoValue(std::string_view meminfo, std::string_view key, std::uint64_t& value) {
    std::size_t start = 0;
    while (start < meminfo.size()) {
        std::size_t end = meminfo.find('\n', start);
        if (end == std::string_view::npos) {
            end = meminfo.size();
        }
        std::string_view line = meminfo.substr(start, end - start);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ':') {
            std::string_view rest = line.substr(key.size() + 1);
            const std::size_t digits = rest.find_first_not_of(" \t");
            if (digits == std::string_view::npos) {
                return false;
            }
            rest = rest.substr(digits);
            const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            return result.ec == std::errc();
        }
        start = end + 1;
    }
    return false;
}

bool ProcessorHasFpu() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        return (edx & 1U) != 0;  // CPUID leaf 1, EDX bit 0: on-chip floating-point unit
    }
#endif
    return CpuinfoHasFpu(ReadWholeFile("/proc/cpuinfo"));
}

SystemInformation ReadRunningSystem() {
    SystemInformation info;
    info.flags = EnhancedModeFlag;
    if (ProcessorHasFpu()) {
        info.flags |= CoprocessorFlag;
    }
    info.freeMemoryKilobytes = FreeKilobytesFromMeminfo(ReadWholeFile("/proc/meminfo"));
    return info;
}

}  // namespace

SystemInformation ReadSystemInformation() {
    if (Source()) {
        return Source()();
    }
    return ReadRunningSystem();
}

void SetSystemInformationSource(std::function<SystemInformation()> source) {
    Source() = std::move(source);
}

std::uint64_t FreeKilobytesFromMeminfo(std::string_view meminfo) {
    std::uint64_t value = 0;
    if (MeminfoValue(meminfo, "MemAvailable", value)) {
        return value;
    }
    if (MeminfoValue(meminfo, "MemFree", value)) {
        return value;
    }
    return 0;
}

bool CpuinfoHasFpu(std::string_view cpuinfo) {
    std::istringstream lines{std::string(cpuinfo)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        if (key != "flags" && key != "Features") {
            continue;
        }
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) {
            if (word == "fpu" || word == "fp" || word == "vfp") {
                return true;
            }
        }
    }
    return false;
}

InfoTexts InfoLabelTexts(const SystemInformation& info, const QString& lineBreak) {
    const QString mode = (info.flags & EnhancedModeFlag) != 0 ? QStringLiteral("386 Enhanced Mode")
                                                              : QStringLiteral("Standard Mode");
    const QString coprocessor =
        (info.flags & CoprocessorFlag) != 0 ? QStringLiteral("Present") : QStringLiteral("None");
    const QString kilobytes = platform::FromStd(
        core::PatternDouble(static_cast<double>(info.freeMemoryKilobytes), "#,###,##0"));

    InfoTexts texts;
    texts.names = mode + lineBreak + QStringLiteral("Free Memory:") + lineBreak +
                  QStringLiteral("Math Co-processor:");
    texts.values = lineBreak + kilobytes + QStringLiteral(" KB") + lineBreak + coprocessor;
    return texts;
}

}  // namespace vantor::windows
