// A speaker file for tests, written line by line as the program writes it: every line
// holds the value of a valid file, and a test sets the few it is about. No Qt, so the
// GoogleTest programs use it as well as the window tests.
//
//   testing::SampleSpeakerFile sample;
//   sample.model = "W-25";
//   sample.Box(1) = {"50.00", "40.00", true};
//   WriteBytes(path, sample.Bytes());
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::testing {

// One user box: its volume and tuning lines and the chart flag ("Show" or "NoShow").
struct SampleBox {
    std::string vb;
    std::string fb;
    bool shown = false;
};

struct SampleSpeakerFile {
    std::string header = "Vantor 2.0";           // line 1
    std::string model = "SW-12";                 // line 2
    std::string manufacturer = "Acme";           // line 3
    std::string description = "12 inch woofer";  // line 4
    std::string serial = "A-001";                // line 5
    std::string fs = "30";                       // line 6
    std::string qts = ".4";                      // line 7
    std::string vas = "100";                     // line 8
    std::array<SampleBox, 4> boxes{{{"50.00", "0.00", true},
                                    {"108.14", "29.26", false},
                                    {"280.57", "23.00", true},
                                    {"0.00", "0.00", false}}};  // lines 21 to 32
    std::string portBox = "2";                                  // line 36
    std::string portDiameter = "50.8 mm, 2'";                   // line 37

    // Box 1 to 4.
    SampleBox& Box(int box) { return boxes.at(static_cast<std::size_t>(box - 1)); }

    // The 37 lines, without line ends; the placeholder lines as the program writes them.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines = {header, model, manufacturer, description,
                                          serial, fs,    qts,          vas};
        for (int n = 9; n <= 20; ++n) {
            lines.push_back(Placeholder(n));
        }
        for (const SampleBox& box : boxes) {
            lines.push_back(box.vb);
            lines.push_back(box.fb);
            lines.push_back(box.shown ? "Show" : "NoShow");
        }
        for (int n = 33; n <= 35; ++n) {
            lines.push_back(Placeholder(n));
        }
        lines.push_back(portBox);
        lines.push_back(portDiameter);
        return lines;
    }

    // The file: every line followed by `lineEnd`, line 37 included.
    std::string Bytes(std::string_view lineEnd = "\r\n") const {
        std::string bytes;
        for (const std::string& line : Lines()) {
            bytes += line;
            bytes += lineEnd;
        }
        return bytes;
    }

    // "Dummy Line  9" (the number right-aligned in two places), "Dummy Line 10", ...
    static std::string Placeholder(int n) {
        return (n < 10 ? "Dummy Line  " : "Dummy Line ") + std::to_string(n);
    }
};

}  // namespace vantor::testing
