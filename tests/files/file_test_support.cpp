#include "file_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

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
         << file.portDiameterText << "'}";
}

void PrintTo(const FileError& error, std::ostream* out) {
    *out << error.number << " (" << error.message << ")";
}

}  // namespace vantor::files

namespace vantor::files::test {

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
    return {"Vantor 2.0",
            "SW-12",
            "Acme",
            "12 inch woofer",
            "A-001",
            "30",
            ".4",
            "100",
            "Dummy Line  9",
            "Dummy Line 10",
            "Dummy Line 11",
            "Dummy Line 12",
            "Dummy Line 13",
            "Dummy Line 14",
            "Dummy Line 15",
            "Dummy Line 16",
            "Dummy Line 17",
            "Dummy Line 18",
            "Dummy Line 19",
            "Dummy Line 20",
            "50.00",
            "0.00",
            "Show",
            "108.14",
            "29.26",
            "NoShow",
            "280.57",
            "23.00",
            "Show",
            "0.00",
            "0.00",
            "NoShow",
            "Dummy Line 33",
            "Dummy Line 34",
            "Dummy Line 35",
            "2",
            "50.8 mm, 2'"};
}

std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += lineEnd;
    }
    return out;
}

}  // namespace vantor::files::test
