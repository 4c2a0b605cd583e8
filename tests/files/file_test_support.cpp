#include "file_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/filters.h"
#include "support/sample_speaker_file.h"

namespace vantor::files {

void PrintTo(const SpeakerFile& file, std::ostream* out) {
    *out << "{model '" << file.model << "', manufacturer '" << file.manufacturer
         << "', description '" << file.description << "', serial '" << file.serial << "', fs '"
         << file.fsText << "', Qts '" << file.qtsText << "', Vas '" << file.vasText << "'";
    for (int box = 1; box <= UserBoxes; ++box) {
        const BoxLines& b = file.Box(box);
        *out << ", box " << box << " '" << b.vbText << "'=" << b.vb << " '" << b.fbText
             << "'=" << b.fb << (b.shown ? " Show" : " NoShow");
    }
    *out << ", port box '" << file.portBoxText << "'=" << file.portBoxValue << ", diameter '"
         << file.portDiameterText << "'";
    const core::SystemSettings& system = file.system;
    *out << ", " << system.drivers
         << (system.wiring == core::Wiring::Series ? " in series" : " in parallel");
    const auto optional = [out](const char* name, const std::optional<double>& value) {
        if (value) {
            *out << ", " << name << " " << *value;
        }
    };
    optional("watts", system.watts);
    optional("amp volts", system.ampVolts);
    optional("amp watts", system.ampWatts);
    *out << ", filters " << (system.filters.on ? "on" : "off");
    for (const core::Filter& filter : system.filters.filters) {
        *out << " " << core::FormatFilter(filter);
    }
    *out << "}";
}

void PrintTo(const FileError& error, std::ostream* out) {
    *out << error.number << " (" << error.message << ")";
}

}  // namespace vantor::files

namespace vantor::testing {

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    // Tests may leave read-only directories behind; open them up before removing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        if (entry.is_directory(ec)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDirectory::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> ValidLines() {
    return testing::SampleSpeakerFile{}.Lines();
}

std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += lineEnd;
    }
    return out;
}

}  // namespace vantor::testing
