// vantor-cli enclosure: the inner and outer sizes of a rectangular box of a net volume
// and its cut list.
#include <array>
#include <iostream>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "core/enclosure.h"

namespace vantor::cli {

std::string EnclosureUsage() {
    return std::string(
               "usage: vantor-cli enclosure --net LITRES --wall MM [--ratio D:W:H]\n"
               "                            [--extra LITRES] [--strict] [--format text|json]\n"
               "\n"
               "Sizes a rectangular box of butt-jointed panels: the inner sides follow the\n"
               "ratio and hold the net volume plus what the driver, port and bracing take\n"
               "inside; the outer sides add the wall on each face. The cut list gives each\n"
               "panel's width and height in mm of board of the wall's thickness: front and\n"
               "back full size, the sides between them, top and bottom between all four.\n"
               "\n"
               "  --net LITRES      the air volume the design needs (above 0)\n"
               "  --wall MM         the panel thickness (above 0)\n"
               "  --ratio D:W:H     the inner depth : width : height, each part above 0, or\n"
               "                    standard (1:1.26:1.59, the default) or golden\n"
               "                    (1:1.618:2.618)\n"
               "  --extra LITRES    the volume taken inside (0 is the default)\n"
               "  --strict          refuse a number that is not wholly a number (without it,\n"
               "                    its leading number is used and a note says so)\n"
               "Output:\n") +
           std::string(FormatUsage);
}

namespace {

struct EnclosureOptions {
    std::optional<std::string> net;
    std::optional<std::string> wall;
    std::optional<std::string> ratio;
    std::optional<std::string> extra;
    bool strict = false;
    OutputFormat format = OutputFormat::Text;
};

EnclosureOptions ReadOptions(Arguments& args) {
    EnclosureOptions options;
    while (!args.Done()) {
        if (TakeFormat(args, options.format)) {
            continue;
        }
        if (auto net = args.Value("--net")) {
            options.net = *net;
        } else if (auto wall = args.Value("--wall")) {
            options.wall = *wall;
        } else if (auto ratio = args.Value("--ratio")) {
            options.ratio = *ratio;
        } else if (auto extra = args.Value("--extra")) {
            options.extra = *extra;
        } else if (args.Flag("--strict")) {
            options.strict = true;
        } else if (args.AtOption()) {
            throw UsageError("unknown option '" + args.Peek() + "'");
        } else {
            throw UsageError("unexpected argument '" + args.Peek() + "'");
        }
    }
    return options;
}

std::array<double, 3> ReadRatio(const std::string& text, bool strict) {
    if (text == "standard") {
        return core::StandardRatio;
    }
    if (text == "golden") {
        return core::GoldenRatio;
    }
    const std::string where = "--ratio '" + text + "': ";
    std::array<double, 3> ratio{};
    const std::array<const char*, 3> partNames = {"the depth ", "the width ", "the height "};
    std::size_t start = 0;
    for (std::size_t i = 0; i < ratio.size(); ++i) {
        const std::size_t colon = text.find(':', start);
        if ((i < 2) == (colon == std::string::npos)) {
            throw UsageError(where + "expected three parts D:W:H, standard or golden");
        }
        const std::string part = text.substr(start, colon - start);
        ratio[i] = OptionNumber(std::cerr, strict, where + partNames[i], part);
        if (!(ratio[i] > 0.0)) {
            throw UsageError(where + "each part must be above 0");
        }
        start = colon + 1;
    }
    return ratio;
}

Json Triple(const std::array<double, 3>& sides) {
    return Json::array({DoubleNumber(sides[0]), DoubleNumber(sides[1]), DoubleNumber(sides[2])});
}

std::string Sides(const std::array<double, 3>& sides) {
    return Fixed(sides[0], 1) + " x " + Fixed(sides[1], 1) + " x " + Fixed(sides[2], 1) + " mm";
}

}  // namespace

int RunEnclosure(Arguments& args) {
    const EnclosureOptions options = ReadOptions(args);
    if (!options.net) {
        throw UsageError("--net is required: the net volume in litres");
    }
    if (!options.wall) {
        throw UsageError("--wall is required: the panel thickness in mm");
    }
    core::EnclosureRequest request;
    request.netLitres = OptionNumber(std::cerr, options.strict, "--net ", *options.net);
    if (!(request.netLitres > 0.0)) {
        throw UsageError("--net '" + *options.net + "': must be above 0");
    }
    request.wallMm = OptionNumber(std::cerr, options.strict, "--wall ", *options.wall);
    if (!(request.wallMm > 0.0)) {
        throw UsageError("--wall '" + *options.wall + "': must be above 0");
    }
    if (options.ratio) {
        request.ratio = ReadRatio(*options.ratio, options.strict);
    }
    if (options.extra) {
        request.extraLitres = OptionNumber(std::cerr, options.strict, "--extra ", *options.extra);
        if (!(request.extraLitres >= 0.0)) {
            throw UsageError("--extra '" + *options.extra + "': must be 0 or more");
        }
    }
    const core::Enclosure box = core::DesignEnclosure(request);
    if (!box.error.empty()) {
        // The checks above leave the core nothing to refuse; should it refuse, say so.
        throw UsageError(box.error);
    }
    if (options.format == OutputFormat::JsonObject) {
        Json panels = Json::array();
        for (const core::Panel& panel : box.panels) {
            panels.push_back({{"name", panel.name},
                              {"count", panel.count},
                              {"w", DoubleNumber(panel.w)},
                              {"h", DoubleNumber(panel.h)}});
        }
        Json out;
        out["inner_mm"] = Triple(box.innerMm);
        out["outer_mm"] = Triple(box.outerMm);
        out["panels"] = std::move(panels);
        PrintJson(out);
    } else {
        std::cout << "Inner     " << Sides(box.innerMm) << "  (width x height x depth)\n"
                  << "Outer     " << Sides(box.outerMm) << '\n'
                  << "Panels    of " << Fixed(request.wallMm, 1) << " mm board\n";
        for (const core::Panel& panel : box.panels) {
            std::cout << "  " << panel.count << " x " << Padded(panel.name, 12) << Fixed(panel.w, 1)
                      << " x " << Fixed(panel.h, 1) << " mm\n";
        }
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
