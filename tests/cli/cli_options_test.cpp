#include "cli/cli_options.h"

#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "cli/cli_json.h"

namespace vantor::cli {
namespace {

struct BoxCase {
    const char* name;
    std::string text;
    int slot;
    float vb;
    float fb;
    bool shown;
};

void PrintTo(const BoxCase& row, std::ostream* out) {
    *out << row.name;
}

class BoxOptionParse : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxOptionParse, ReadsSlotValuesAndFlag) {
    const BoxCase& c = GetParam();
    const auto [slot, box] = ParseBoxOption(c.text);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(box.vb, c.vb);
    EXPECT_EQ(box.fb, c.fb);
    EXPECT_EQ(box.shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxOptionParse,
    ::testing::Values(BoxCase{"ShownByDefault", "1=50,0", 1, 50.0f, 0.0f, true},
                      BoxCase{"Hidden", "4=33.3333,42.5,hide", 4, 33.3333f, 42.5f, false},
                      BoxCase{"Show", "2=.5,40,show", 2, 0.5f, 40.0f, true},
                      // Leading-number rule, no clamp: the designer's fields are not used.
                      BoxCase{"LeadingNumbers", "3=40 l,abc", 3, 40.0f, 0.0f, true},
                      BoxCase{"Large", "3=99999,1e3", 3, 99999.0f, 1000.0f, true}),
    [](const auto& row) { return std::string(row.param.name); });

class BoxOptionRefusal : public ::testing::TestWithParam<std::string> {};

TEST_P(BoxOptionRefusal, NamesTheArgument) {
    try {
        ParseBoxOption(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find("--box '" + GetParam() + "'"), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoxOptionRefusal,
                         ::testing::Values("5=1,2", "0=1,2", "12=1,2", "x=1,2", "1", "1=50",
                                           "1=1,2,maybe", "1=1,2,show,4", "=1,2"));

TEST(Arguments, TakesValuesInBothForms) {
    Arguments args({"--fs", "-5", "--qts=.4", "--samples", "file.spk"});
    EXPECT_EQ(args.Value("--qts"), std::nullopt);
    EXPECT_EQ(args.Value("--fs"), "-5");  // a value may begin with a minus sign
    EXPECT_EQ(args.Value("--qts"), ".4");
    EXPECT_FALSE(args.Flag("--sample"));
    EXPECT_TRUE(args.Flag("--samples"));
    EXPECT_FALSE(args.AtOption());
    EXPECT_EQ(args.Next(), "file.spk");
    EXPECT_TRUE(args.Done());
    Arguments missing({"--vas"});
    EXPECT_THROW(missing.Value("--vas"), UsageError);
}

TEST(Arguments, DoubleDashEndsTheOptions) {
    // "--" is passed over once; what follows is an operand, even "--" itself or "--fs".
    Arguments args({"--samples", "--", "--fs", "--", "-"});
    EXPECT_FALSE(args.OptionsEnded());
    EXPECT_TRUE(args.Flag("--samples"));
    EXPECT_EQ(args.Value("--fs"), std::nullopt);
    EXPECT_TRUE(args.OptionsEnded());
    EXPECT_FALSE(args.AtOption());
    EXPECT_EQ(args.Next(), "--fs");
    EXPECT_FALSE(args.Flag("--"));
    EXPECT_EQ(args.Next(), "--");
    EXPECT_EQ(args.Next(), "-");
    EXPECT_TRUE(args.Done());
    // As the value of an option it is that value; a "--" at the end leaves nothing.
    Arguments value({"--port-dia", "--", "--"});
    EXPECT_EQ(value.Value("--port-dia"), "--");
    EXPECT_TRUE(value.Done());
    EXPECT_TRUE(value.OptionsEnded());
    std::optional<std::string> file;
    Arguments named({"--", "--odd.spk"});
    named.TakeFile(file);
    EXPECT_EQ(file, "--odd.spk");
}

TEST(DesignOptions, CommitTheParameterTextsAsTheFieldsDo) {
    Arguments args({"--fs", "40 Hz", "--qts", ".4", "--vas", "99999", "--box", "2=50,40,hide",
                    "--port-box", "2", "--port-dia", "50.8 mm, 2'"});
    DesignOptions options;
    while (!args.Done()) {
        ASSERT_TRUE(options.Take(args)) << args.Peek();
    }
    Design design = NewDesign();
    options.ApplyTo(design.state, design.fields);
    EXPECT_EQ(design.fields.fs_text, "40");
    EXPECT_EQ(design.state.fs, 40.0f);
    EXPECT_EQ(design.fields.Qts_text, "0.4");
    EXPECT_EQ(design.state.Qts, 0.4f);
    EXPECT_EQ(design.fields.Vas_text, "32767");
    EXPECT_EQ(design.state.Vb(2), 50.0f);
    EXPECT_EQ(design.state.BoxShown(2), 0);
    EXPECT_EQ(design.state.PortBox, 2);
    EXPECT_EQ(design.state.PortDiameterText, "50.8 mm, 2'");
}

// Every float, written into JSON, reads back to itself: directly as a float and
// through a double.
// What the leading-number rule reads in full, and what it reads only in part.
TEST(WhollyNumber, TellsWholeNumbersFromLeadingNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"30", true},     {".4", true},   {"0.", true},   {"-0", true},     {"+12.5", true},
        {" 3 0\t", true}, {"1e2", true},  {"1D-3", true}, {"&H1f", true},   {"&o17", true},
        {"", false},      {" ", false},   {"abc", false}, {".", false},     {"-", false},
        {"12abc", false}, {"30E", false}, {"1e+", false}, {"1.2.3", false}, {"&H", false},
        {"&O18", false},  {"&X1", false}, {"1,5", false}, {"30 Hz", false}};
    for (const auto& [text, whole] : cases) {
        EXPECT_EQ(WhollyNumber(text), whole) << "'" << text << "'";
    }
}

TEST(FloatNumber, ReadsBackToTheSameFloat) {
    std::mt19937 random(12345);
    std::vector<float> values = {0.4f,
                                 108.14426f,
                                 22.998634f,
                                 0.0f,
                                 -0.0f,
                                 32767.0f,
                                 1e-45f,
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 1.17549435e-38f};
    for (int k = 0; k < 20000; ++k) {
        const auto bits = static_cast<std::uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const float value : values) {
        const std::string text = FloatNumber(value).dump();
        const float viaFloat = std::strtof(text.c_str(), nullptr);
        const auto viaDouble = static_cast<float>(Json::parse(text).get<double>());
        ASSERT_EQ(viaFloat, value) << text;
        ASSERT_EQ(viaDouble, value) << text;
    }
    EXPECT_EQ(FloatNumber(0.4f).dump(), "0.4");
    EXPECT_TRUE(FloatNumber(std::numeric_limits<float>::infinity()).is_null());
}

}  // namespace
}  // namespace vantor::cli
