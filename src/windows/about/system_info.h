// The three facts the About window shows: the operating mode, the free memory and the
// maths coprocessor. They are read from the running system on every call; tests put
// their own source in place.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vantor::windows {

// Bits of the flags word.
inline constexpr std::uint32_t EnhancedModeFlag = 0x0020;
inline constexpr std::uint32_t CoprocessorFlag = 0x0400;

struct SystemInformation {
    std::uint32_t flags = 0;  // EnhancedModeFlag, CoprocessorFlag
    std::uint64_t freeMemoryKilobytes = 0;
};

// The running system. Linux always runs the program in a protected-mode, paged,
// multitasking system, so the enhanced-mode bit is always set; the coprocessor bit comes
// from the processor itself; the free memory is MemAvailable of /proc/meminfo (MemFree
// on kernels that do not report it, 0 when neither can be read).
SystemInformation ReadSystemInformation();

// Replaces the source of ReadSystemInformation (tests); an empty function restores it.
void SetSystemInformationSource(std::function<SystemInformation()> source);

// The kilobyte figure of /proc/meminfo text: MemAvailable, else MemFree, else 0.
std::uint64_t FreeKilobytesFromMeminfo(std::string_view meminfo);

// True when /proc/cpuinfo text names a floating-point unit ("fpu" among the x86 flags,
// "fp" or "vfp" among the ARM features).
bool CpuinfoHasFpu(std::string_view cpuinfo);

// The two label texts, lines joined by lineBreak: the names of the items, and their
// values beside them (the first line of the values is empty).
struct InfoTexts {
    QString names;
    QString values;
};
InfoTexts InfoLabelTexts(const SystemInformation& info, const QString& lineBreak);

}  // namespace vantor::windows
