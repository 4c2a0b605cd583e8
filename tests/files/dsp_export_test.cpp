#include "files/dsp_export.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef VANTOR_HAVE_LIBYAML
#include <yaml.h>
#endif

namespace vantor::files {
namespace {

using Complex = std::complex<double>;
using core::Biquad;
using core::FilterChain;

constexpr double Pi = 3.141592653589793;

FilterChain ChainOf(const std::vector<std::string>& texts) {
    core::FilterChainParse parsed = core::ParseFilterChain(texts);
    EXPECT_TRUE(parsed.chain.has_value()) << parsed.message;
    return parsed.chain.value_or(FilterChain{});
}

const std::vector<std::string> Subwoofer = {"hp:4:20", "peq:40:2:-3", "lt:30:0.7:20:0.5"};

// Texts equal but for the last digits of their numbers: the words and blanks exactly,
// every number within a relative 1e-12 (the coefficients come through sin and tan).
void ExpectSameText(const std::string& actual, const std::string& expected) {
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    const std::string actualWords = std::regex_replace(actual, number, "#");
    const std::string expectedWords = std::regex_replace(expected, number, "#");
    EXPECT_EQ(actualWords, expectedWords);
    std::vector<double> a;
    std::vector<double> e;
    for (auto [text, out] : {std::pair{&actual, &a}, std::pair{&expected, &e}}) {
        for (auto it = std::sregex_iterator(text->begin(), text->end(), number);
             it != std::sregex_iterator(); ++it) {
            out->push_back(std::stod(it->str()));
        }
    }
    ASSERT_EQ(a.size(), e.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i], e[i], 1e-12 * std::abs(e[i])) << "number " << i;
    }
}

// ---- The texts of a small chain ------------------------------------------------------

TEST(DspExportTest, WritesCamillaDspsOwnFilterTypesAndOnePipelineStep) {
    const DspExport out = FormatCamillaDsp(ChainOf(Subwoofer));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.text,
              "# Vantor filter chain: hp:4:20, peq:40:2:-3, lt:30:0.7:20:0.5\n"
              "filters:\n"
              "  vantor_1:\n"
              "    type: BiquadCombo\n"
              "    parameters:\n"
              "      type: ButterworthHighpass\n"
              "      freq: 20\n"
              "      order: 4\n"
              "  vantor_2:\n"
              "    type: Biquad\n"
              "    parameters:\n"
              "      type: Peaking\n"
              "      freq: 40\n"
              "      gain: -3\n"
              "      q: 2\n"
              "  vantor_3:\n"
              "    type: Biquad\n"
              "    parameters:\n"
              "      type: LinkwitzTransform\n"
              "      freq_act: 30\n"
              "      q_act: 0.7\n"
              "      freq_target: 20\n"
              "      q_target: 0.5\n"
              "pipeline:\n"
              "  - type: Filter\n"
              "    channels: [0, 1]\n"
              "    names:\n"
              "      - vantor_1\n"
              "      - vantor_2\n"
              "      - vantor_3\n");
    // CamillaDSP computes its own coefficients, so the text is the same at any rate.
    EXPECT_EQ(FormatCamillaDsp(ChainOf(Subwoofer), 96000.0).text, out.text);
}

TEST(DspExportTest, WritesEqualizerApoLinesAndCoefficientsWhereItHasNoLine) {
    const DspExport out = FormatEqualizerApo(ChainOf(Subwoofer));
    ASSERT_TRUE(out.ok) << out.message;
    ExpectSameText(out.text,
                   "# Vantor filter chain: hp:4:20, peq:40:2:-3, lt:30:0.7:20:0.5\r\n"
                   "# IIR coefficients for a sample rate of 48000 Hz\r\n"
                   "Filter 1: ON HPQ Fc 20 Hz Q 1.3065629648763766\r\n"
                   "Filter 2: ON HPQ Fc 20 Hz Q 0.541196100146197\r\n"
                   "Filter 3: ON PK Fc 40 Hz Gain -3 dB Q 2\r\n"
                   "Filter 4: ON IIR Order 2 Coefficients 1.000187221150684 "
                   "-1.9947637333703467 0.994591893200464 1 -1.9947708541932045 "
                   "0.9947776901846717\r\n");
}

TEST(DspExportTest, WritesTheBiquadsAsJson) {
    const DspExport out = FormatBiquadsJson(ChainOf(Subwoofer));
    ASSERT_TRUE(out.ok) << out.message;
    ExpectSameText(
        out.text,
        "{\"rate\":48000,\"biquads\":["
        "{\"b0\":0.998997429226593,\"b1\":-1.997994858453186,\"b2\":0.998997429226593,"
        "\"a1\":-1.9979914349390584,\"a2\":0.9979982819673133},"
        "{\"b0\":0.9975854184988753,\"b1\":-1.9951708369977506,\"b2\":0.9975854184988753,"
        "\"a1\":-1.9951674183225132,\"a2\":0.9951742556729881},"
        "{\"b0\":0.9995463457307802,\"b1\":-1.9968659828682842,\"b2\":0.9973470100575401,"
        "\"a1\":-1.9968659828682842,\"a2\":0.9968933557883203},"
        "{\"b0\":1.000187221150684,\"b1\":-1.9947637333703467,\"b2\":0.994591893200464,"
        "\"a1\":-1.9947708541932045,\"a2\":0.9947776901846717}]}\n");
}

// The JSON reads back, with a JSON parser, as exactly the chain's biquads at its rate.
TEST(DspExportTest, TheJsonReadsBackAsTheChainsBiquads) {
    const FilterChain chain =
        ChainOf({"hp:5:20", "lp-lr:8:300", "hp2:25:0.6", "lt:35:1.1:18:0.6", "peq:63:8:-4.5",
                 "ls:40:3:0.7071", "hs:2000:-6:0.5", "lp:1:5000"});
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        const DspExport out = FormatBiquadsJson(chain, rate);
        ASSERT_TRUE(out.ok) << out.message;
        const nlohmann::json json = nlohmann::json::parse(out.text);
        EXPECT_EQ(json.at("rate").get<double>(), rate);
        const core::BiquadDesign design = core::ChainBiquads(chain, rate);
        ASSERT_EQ(json.at("biquads").size(), design.biquads.size());
        for (std::size_t i = 0; i < design.biquads.size(); ++i) {
            const nlohmann::json& b = json.at("biquads").at(i);
            EXPECT_EQ(b.size(), 5u);
            EXPECT_EQ(b.at("b0").get<double>(), design.biquads[i].b0);
            EXPECT_EQ(b.at("b1").get<double>(), design.biquads[i].b1);
            EXPECT_EQ(b.at("b2").get<double>(), design.biquads[i].b2);
            EXPECT_EQ(b.at("a1").get<double>(), design.biquads[i].a1);
            EXPECT_EQ(b.at("a2").get<double>(), design.biquads[i].a2);
        }
    }
}

// ---- Each type's lines -----------------------------------------------------------------

struct TypeCase {
    const char* name;
    std::string filter;
    std::string camilla;  // the filter's parameters in the YAML, after "parameters:"
    std::string apo;      // its lines, without "Filter N: ON " and the line ends
};

void PrintTo(const TypeCase& row, std::ostream* os) {
    *os << row.name;
}

class DspTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DspTypeTest, UsesTheNativeTypeWhereThereIsOne) {
    const TypeCase& c = GetParam();
    const FilterChain chain = ChainOf({c.filter});
    const DspExport camilla = FormatCamillaDsp(chain);
    ASSERT_TRUE(camilla.ok) << camilla.message;
    const std::size_t from = camilla.text.find("    type: ");
    const std::size_t to = camilla.text.find("pipeline:");
    EXPECT_EQ(camilla.text.substr(from, to - from), c.camilla);

    const DspExport apo = FormatEqualizerApo(chain);
    ASSERT_TRUE(apo.ok) << apo.message;
    std::string lines;
    std::istringstream in(apo.text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Filter ", 0) == 0) {
            line.erase(0, line.find(": ON ") + 5);
            line.pop_back();  // CR
            lines += line + "\n";
        }
    }
    ExpectSameText(lines, c.apo);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DspTypeTest,
    ::testing::Values(
        TypeCase{"ButterworthOdd", "hp:3:20",
                 "    type: BiquadCombo\n    parameters:\n      type: ButterworthHighpass\n"
                 "      freq: 20\n      order: 3\n",
                 "HPQ Fc 20 Hz Q 1\n"
                 "IIR Order 1 Coefficients 0.9986927135483011 -0.9986927135483011 1 "
                 "-0.9973854270966023\n"},
        TypeCase{"ButterworthLow", "lp:2:80.5",
                 "    type: BiquadCombo\n    parameters:\n      type: ButterworthLowpass\n"
                 "      freq: 80.5\n      order: 2\n",
                 "LPQ Fc 80.5 Hz Q 0.7071067811865475\n"},
        TypeCase{"LinkwitzRiley2", "lp-lr:2:300",
                 "    type: BiquadCombo\n    parameters:\n      type: LinkwitzRileyLowpass\n"
                 "      freq: 300\n      order: 2\n",
                 "LPQ Fc 300 Hz Q 0.5\n"},
        TypeCase{"LinkwitzRiley8", "hp-lr:8:25",
                 "    type: BiquadCombo\n    parameters:\n      type: LinkwitzRileyHighpass\n"
                 "      freq: 25\n      order: 8\n",
                 "HPQ Fc 25 Hz Q 1.3065629648763766\nHPQ Fc 25 Hz Q 0.541196100146197\n"
                 "HPQ Fc 25 Hz Q 1.3065629648763766\nHPQ Fc 25 Hz Q 0.541196100146197\n"},
        TypeCase{"SecondOrderHigh", "hp2:30:1.5",
                 "    type: Biquad\n    parameters:\n      type: Highpass\n      freq: 30\n"
                 "      q: 1.5\n",
                 "HPQ Fc 30 Hz Q 1.5\n"},
        TypeCase{"SecondOrderLow", "lp2:150:0.6",
                 "    type: Biquad\n    parameters:\n      type: Lowpass\n      freq: 150\n"
                 "      q: 0.6\n",
                 "LPQ Fc 150 Hz Q 0.6\n"},
        TypeCase{"Peaking", "peq:31.625:4:2.5",
                 "    type: Biquad\n    parameters:\n      type: Peaking\n      freq: 31.625\n"
                 "      gain: 2.5\n      q: 4\n",
                 // Never three decimals: the reader would take them for thousands.
                 "PK Fc 31.6250 Hz Gain 2.5 dB Q 4\n"},
        TypeCase{"LowShelf", "ls:60:6:0.7071",
                 "    type: Biquad\n    parameters:\n      type: Lowshelf\n      freq: 60\n"
                 "      gain: 6\n      q: 0.7071\n",
                 "LSC Fc 60 Hz Gain 6 dB Q 0.7071\n"},
        TypeCase{"HighShelf", "hs:3000:-2.5:0.9",
                 "    type: Biquad\n    parameters:\n      type: Highshelf\n      freq: 3000\n"
                 "      gain: -2.5\n      q: 0.9\n",
                 "HSC Fc 3000 Hz Gain -2.5 dB Q 0.9\n"}),
    [](const ::testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });

// The cookbook's biquad of a native line, as the equalizer computes it from its figures.
Biquad CookbookBiquad(const std::string& kind, double f0, double gainDb, double q, double rate) {
    const double w0 = 2.0 * Pi * f0 / rate;
    const double cs = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    if (kind == "HPQ" || kind == "LPQ") {
        const double k = kind == "HPQ" ? (1.0 + cs) / 2.0 : (1.0 - cs) / 2.0;
        b0 = k;
        b1 = kind == "HPQ" ? -2.0 * k : 2.0 * k;
        b2 = k;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
    } else if (kind == "PK") {
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha / a;
    } else {
        const double beta = 2.0 * std::sqrt(a) * alpha;
        const double sign = kind == "LSC" ? 1.0 : -1.0;
        b0 = a * ((a + 1.0) - sign * (a - 1.0) * cs + beta);
        b1 = sign * 2.0 * a * ((a - 1.0) - sign * (a + 1.0) * cs);
        b2 = a * ((a + 1.0) - sign * (a - 1.0) * cs - beta);
        a0 = (a + 1.0) + sign * (a - 1.0) * cs + beta;
        a1 = -sign * 2.0 * ((a - 1.0) + sign * (a + 1.0) * cs);
        a2 = (a + 1.0) + sign * (a - 1.0) * cs - beta;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// The equalizer's lines read back as it reads them (the cookbook for HPQ, LPQ, PK, LSC
// and HSC, the coefficients of IIR), and that cascade at z = e^{jωT}.
Complex ApoResponse(const std::string& text, double f, double rate) {
    static const std::regex native(
        R"(ON (HPQ|LPQ|PK|LSC|HSC) Fc ([-0-9.e]+) Hz(?: Gain ([-0-9.e]+) dB)? Q ([-0-9.e]+))");
    static const std::regex iir(R"(ON IIR Order ([12]) Coefficients ([-0-9.e ]+))");
    const Complex z1 = std::polar(1.0, -2.0 * Pi * f / rate);
    Complex h = 1.0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, native)) {
            const Biquad b = CookbookBiquad(
                m[1], std::stod(m[2]), m[3].matched ? std::stod(m[3]) : 0.0, std::stod(m[4]), rate);
            h *= (b.b0 + z1 * (b.b1 + z1 * b.b2)) / (1.0 + z1 * (b.a1 + z1 * b.a2));
        } else if (std::regex_search(line, m, iir)) {
            std::istringstream numbers(m[2].str());
            std::vector<double> c;
            for (double x = 0.0; numbers >> x;) {
                c.push_back(x);
            }
            const std::size_t half = c.size() / 2;
            Complex num = 0.0;
            Complex den = 0.0;
            for (std::size_t k = half; k-- > 0;) {
                num = num * z1 + c[k];
                den = den * z1 + c[half + k];
            }
            h *= num / den;
        } else {
            EXPECT_EQ(line.rfind("Filter", 0), std::string::npos) << "unread line " << line;
        }
    }
    return h;
}

// What the equalizer builds from the lines is the chain's own digital filter.
TEST(DspExportTest, TheEqualizerApoLinesBuildTheChainsBiquads) {
    const FilterChain chain =
        ChainOf({"hp:5:20", "lp-lr:8:300", "hp-lr:2:15", "lp2:250:0.6", "lt:35:1.1:18:0.6",
                 "peq:63:8:-4.5", "ls:40:3:0.7071", "hs:2000:-6:0.5"});
    for (const double rate : {44100.0, 48000.0}) {
        const DspExport out = FormatEqualizerApo(chain, rate);
        ASSERT_TRUE(out.ok) << out.message;
        const core::BiquadDesign design = core::ChainBiquads(chain, rate);
        for (double f = 5.0; f < rate / 2.0; f *= 1.25) {
            const Complex z1 = std::polar(1.0, -2.0 * Pi * f / rate);
            Complex own = 1.0;
            for (const Biquad& b : design.biquads) {
                own *= (b.b0 + z1 * (b.b1 + z1 * b.b2)) / (1.0 + z1 * (b.a1 + z1 * b.a2));
            }
            EXPECT_NEAR(std::abs(ApoResponse(out.text, f, rate) / own - 1.0), 0.0, 1e-6) << f;
        }
    }
}

// ---- The YAML read back ------------------------------------------------------------------

// A YAML document as plain values: a scalar's text, a sequence's items, a mapping's
// pairs in order.
struct YamlNode {
    std::string scalar;
    std::vector<YamlNode> items;
    std::vector<std::pair<std::string, YamlNode>> pairs;
    bool isMapping = false;
    bool isSequence = false;

    const YamlNode& At(const std::string& key) const {
        for (const auto& [k, v] : pairs) {
            if (k == key) {
                return v;
            }
        }
        static const YamlNode none;
        ADD_FAILURE() << "no key " << key;
        return none;
    }
};

#ifdef VANTOR_HAVE_LIBYAML
YamlNode Convert(yaml_document_t& document, yaml_node_t* node) {
    YamlNode out;
    if (node == nullptr) {
        return out;
    }
    if (node->type == YAML_SCALAR_NODE) {
        out.scalar.assign(reinterpret_cast<const char*>(node->data.scalar.value),
                          node->data.scalar.length);
    } else if (node->type == YAML_SEQUENCE_NODE) {
        out.isSequence = true;
        for (yaml_node_item_t* item = node->data.sequence.items.start;
             item < node->data.sequence.items.top; ++item) {
            out.items.push_back(Convert(document, yaml_document_get_node(&document, *item)));
        }
    } else if (node->type == YAML_MAPPING_NODE) {
        out.isMapping = true;
        for (yaml_node_pair_t* pair = node->data.mapping.pairs.start;
             pair < node->data.mapping.pairs.top; ++pair) {
            YamlNode key = Convert(document, yaml_document_get_node(&document, pair->key));
            out.pairs.emplace_back(
                key.scalar, Convert(document, yaml_document_get_node(&document, pair->value)));
        }
    }
    return out;
}

// The text read by libyaml; nothing when it is not one well-formed document.
std::optional<YamlNode> ReadYaml(const std::string& text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    yaml_document_t document;
    std::optional<YamlNode> out;
    if (yaml_parser_load(&parser, &document) != 0) {
        if (yaml_node_t* root = yaml_document_get_root_node(&document)) {
            out = Convert(document, root);
        }
        yaml_document_delete(&document);
    }
    yaml_parser_delete(&parser);
    return out;
}
#endif

double ScalarNumber(const YamlNode& node) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(node.scalar.data(), node.scalar.data() + node.scalar.size(), value);
    return value;
}

// Every filter of the chain is in the `filters` mapping under the name the pipeline's
// one step lists, in chain order, with the chain's figures.
void ExpectCamillaDocument(const YamlNode& root, const FilterChain& chain) {
    ASSERT_TRUE(root.isMapping);
    ASSERT_EQ(root.pairs.size(), 2u);
    EXPECT_EQ(root.pairs[0].first, "filters");
    EXPECT_EQ(root.pairs[1].first, "pipeline");
    const YamlNode& filters = root.At("filters");
    const YamlNode& pipeline = root.At("pipeline");
    ASSERT_TRUE(filters.isMapping);
    ASSERT_EQ(filters.pairs.size(), chain.filters.size());
    ASSERT_TRUE(pipeline.isSequence);
    ASSERT_EQ(pipeline.items.size(), 1u);
    const YamlNode& step = pipeline.items[0];
    EXPECT_EQ(step.At("type").scalar, "Filter");
    ASSERT_TRUE(step.At("channels").isSequence);
    ASSERT_EQ(step.At("channels").items.size(), 2u);
    EXPECT_EQ(step.At("channels").items[0].scalar, "0");
    EXPECT_EQ(step.At("channels").items[1].scalar, "1");
    const YamlNode& names = step.At("names");
    ASSERT_EQ(names.items.size(), chain.filters.size());
    for (std::size_t i = 0; i < chain.filters.size(); ++i) {
        const core::Filter& filter = chain.filters[i];
        EXPECT_EQ(names.items[i].scalar, filters.pairs[i].first);
        const YamlNode& definition = filters.At(names.items[i].scalar);
        const YamlNode& parameters = definition.At("parameters");
        const std::string type = parameters.At("type").scalar;
        EXPECT_EQ(definition.At("type").scalar,
                  type.find("Butterworth") == 0 || type.find("LinkwitzRiley") == 0 ? "BiquadCombo"
                                                                                   : "Biquad");
        if (type == "LinkwitzTransform") {
            EXPECT_EQ(ScalarNumber(parameters.At("freq_act")), filter.hz);
            EXPECT_EQ(ScalarNumber(parameters.At("q_act")), filter.q);
            EXPECT_EQ(ScalarNumber(parameters.At("freq_target")), filter.targetHz);
            EXPECT_EQ(ScalarNumber(parameters.At("q_target")), filter.targetQ);
            continue;
        }
        EXPECT_EQ(ScalarNumber(parameters.At("freq")), filter.hz);
        if (definition.At("type").scalar == "BiquadCombo") {
            EXPECT_EQ(ScalarNumber(parameters.At("order")), filter.order);
        } else {
            EXPECT_EQ(ScalarNumber(parameters.At("q")), filter.q);
        }
        if (type == "Peaking" || type == "Lowshelf" || type == "Highshelf") {
            EXPECT_EQ(ScalarNumber(parameters.At("gain")), filter.gainDb);
        }
    }
}

const std::vector<std::string> EveryType = {"hp:5:20",          "lp-lr:8:300",   "hp2:25:0.6",
                                            "lt:35:1.1:18:0.6", "peq:63:8:-4.5", "ls:40:3:0.7071",
                                            "hs:2000:-6:0.5",   "lp:1:5000"};

#ifdef VANTOR_HAVE_LIBYAML
TEST(DspExportTest, TheCamillaDspTextReadsBackWithAYamlParser) {
    for (const std::vector<std::string>& texts :
         {Subwoofer, EveryType, std::vector<std::string>{"hp-lr:4:80"}}) {
        const FilterChain chain = ChainOf(texts);
        const DspExport out = FormatCamillaDsp(chain);
        ASSERT_TRUE(out.ok) << out.message;
        const std::optional<YamlNode> root = ReadYaml(out.text);
        ASSERT_TRUE(root.has_value()) << out.text;
        ExpectCamillaDocument(*root, chain);
    }
}
#endif

// Without a YAML parser in the build the structure is still checked: every line is a
// comment, a "key:" or "key: value" at an indent of two blanks per level, or a "- item".
TEST(DspExportTest, TheCamillaDspTextIsIndentedByLevels) {
    const DspExport out = FormatCamillaDsp(ChainOf(EveryType));
    ASSERT_TRUE(out.ok);
    static const std::regex line(R"(( {2})*(- )?[a-z_0-9]+(: ([A-Za-z]+|-?[0-9.]+|\[0, 1\]))?:?)");
    std::istringstream in(out.text);
    int count = 0;
    for (std::string text; std::getline(in, text); ++count) {
        if (text.rfind("# ", 0) == 0) {
            continue;
        }
        EXPECT_TRUE(std::regex_match(text, line)) << text;
    }
    EXPECT_GT(count, 40);
}

// ---- Refusals ------------------------------------------------------------------------------

TEST(DspExportTest, RefusesWhatCannotBeBuilt) {
    FilterChain off = ChainOf(Subwoofer);
    off.on = false;
    FilterChain refused = ChainOf(Subwoofer);
    refused.filters[1].q = 0.0;
    FilterChain nine = ChainOf(std::vector<std::string>(8, "peq:40:2:-3"));
    nine.filters.push_back(nine.filters.front());
    const std::vector<std::tuple<FilterChain, double, std::string>> cases = {
        {nine, 48000.0, "a chain holds at most 8 filters, not 9"},
        {FilterChain{}, 48000.0, "There are no filters to export."},
        {off, 48000.0, "The filter chain is switched off."},
        {refused, 48000.0, "filter 2 (peq:40:0:-3): the Q must be above 0"},
        {ChainOf(Subwoofer), 0.0, "the sample rate must be above 0 Hz"},
        {ChainOf(Subwoofer), std::numeric_limits<double>::quiet_NaN(),
         "the sample rate must be above 0 Hz"},
        {ChainOf({"hp:4:20", "hs:24000:3:0.7"}), 48000.0,
         "filter 2 (hs:24000:3:0.7): the frequency 24000 Hz must be below half the sample rate "
         "(24000 Hz)"},
    };
    for (const DspFormat format :
         {DspFormat::CamillaDsp, DspFormat::EqualizerApo, DspFormat::Biquads}) {
        for (const auto& [chain, rate, message] : cases) {
            const DspExport out = FormatDspExport(format, chain, rate);
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.text.empty());
            EXPECT_EQ(out.message, message) << DspFormatName(format);
        }
    }
}

TEST(DspExportTest, NamesItsFormats) {
    for (const DspFormat format :
         {DspFormat::CamillaDsp, DspFormat::EqualizerApo, DspFormat::Biquads}) {
        EXPECT_EQ(DspFormatOfName(DspFormatName(format)), format);
    }
    EXPECT_EQ(DspFormatName(DspFormat::CamillaDsp), "camilladsp");
    EXPECT_EQ(DspFormatName(DspFormat::EqualizerApo), "apo");
    EXPECT_EQ(DspFormatName(DspFormat::Biquads), "biquads");
    EXPECT_FALSE(DspFormatOfName("yaml"));
    EXPECT_FALSE(DspFormatOfName("APO"));
}

}  // namespace
}  // namespace vantor::files
