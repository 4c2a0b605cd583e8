#include "files/windows_1252.h"

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace vantor::files {
namespace {

struct Mapping {
    unsigned char byte;
    std::string utf8;
};

void PrintTo(const Mapping& row, std::ostream* out) {
    *out << "byte " << int{row.byte};
}

class Windows1252Mapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(Windows1252Mapping, DecodesAndEncodesBothWays) {
    const Mapping& m = GetParam();
    const std::string byte(1, static_cast<char>(m.byte));
    EXPECT_EQ(DecodeWindows1252(byte), m.utf8);
    const EncodedText encoded = EncodeWindows1252(m.utf8);
    ASSERT_TRUE(encoded.ok);
    EXPECT_EQ(encoded.bytes, byte);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Windows1252Mapping,
    ::testing::Values(Mapping{0x41, "A"}, Mapping{0x80, "\u20AC"},       // euro sign
                      Mapping{0x85, "\u2026"},                           // ellipsis
                      Mapping{0x8A, "\u0160"}, Mapping{0x92, "\u2019"},  // S caron, quote
                      Mapping{0x96, "\u2013"}, Mapping{0x99, "\u2122"},  // en dash, trade mark
                      Mapping{0x9F, "\u0178"},                           // Y diaeresis
                      Mapping{0x81, "\u0081"}, Mapping{0x8D, "\u008D"},  // unassigned bytes
                      Mapping{0x8F, "\u008F"}, Mapping{0x90, "\u0090"}, Mapping{0x9D, "\u009D"},
                      Mapping{0xA0, "\u00A0"}, Mapping{0xB0, "\u00B0"}, Mapping{0xE9, "\u00E9"},
                      Mapping{0xFF, "\u00FF"}));

TEST(Windows1252, EveryByteSurvivesDecodingAndEncoding) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const EncodedText encoded = EncodeWindows1252(DecodeWindows1252(all));
    ASSERT_TRUE(encoded.ok);
    EXPECT_EQ(encoded.bytes, all);
}

struct Refusal {
    const char* name;
    std::string utf8;
    std::optional<char32_t> character;  // nothing for text that is not UTF-8
    std::size_t offset;
};

void PrintTo(const Refusal& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class Windows1252Refusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(Windows1252Refusal, RefusesWithoutReplacing) {
    const Refusal& r = GetParam();
    const EncodedText encoded = EncodeWindows1252(r.utf8);
    EXPECT_FALSE(encoded.ok);
    EXPECT_TRUE(encoded.bytes.empty());
    EXPECT_EQ(encoded.refusedCharacter, r.character);
    EXPECT_EQ(encoded.refusedOffset, r.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Windows1252Refusal,
    ::testing::Values(Refusal{"CheckMark", "ok \u2713", U'\u2713', 3},
                      Refusal{"LatinExtended", "\u0100", U'\u0100', 0},
                      // U+0080 is a control character; byte 0x80 is the euro sign.
                      Refusal{"ControlWithReusedByte", "a\u0080", U'\u0080', 1},
                      Refusal{"Emoji", "x\U0001F50A", U'\U0001F50A', 1},
                      Refusal{"LoneLeadByte", "caf\xC3", std::nullopt, 3},
                      Refusal{"Overlong", "\xC0\xAF", std::nullopt, 0},
                      Refusal{"Surrogate", "\xED\xA0\x80", std::nullopt, 0},
                      Refusal{"BeyondUnicode", "\xF4\x90\x80\x80", std::nullopt, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantor::files
