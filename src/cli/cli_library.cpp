#include "cli/cli_library.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "cli/cli_options.h"
#include "core/number_text.h"

namespace vantor::cli {

std::string LibraryFolderOf(const std::optional<std::string>& option) {
    return option ? *option : files::LibraryFolder();
}

Json UnreadableJson(const files::Library& library) {
    Json list = Json::array();
    for (const files::UnreadableFile& file : library.unreadable) {
        Json item;
        item["file"] = file.file;
        item["reason"] = file.reason;
        list.push_back(std::move(item));
    }
    return list;
}

std::string UnreadableText(const files::Library& library) {
    if (library.unreadable.empty()) {
        return {};
    }
    std::string text = "Unreadable files:\n";
    for (const files::UnreadableFile& file : library.unreadable) {
        text += "  " + file.file + ": " + file.reason + '\n';
    }
    return text;
}

double LimitNumber(std::string_view option, const std::string& text) {
    const std::string where = std::string(option) + " '" + text + "': ";
    if (!WhollyNumber(text)) {
        throw UsageError(where + "not a number");
    }
    const double value = core::LeadingNumber(text);
    if (!std::isfinite(value) || value < 0.0) {
        throw UsageError(where + "must be a number not below 0");
    }
    return value;
}

std::size_t TextWidth(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) {
        // Every byte but the continuation bytes of a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
            ++width;
        }
    }
    return width;
}

std::string PaddedColumn(const std::string& text, std::size_t width) {
    const std::size_t used = TextWidth(text);
    return text + std::string(used < width ? width - used : 1, ' ');
}

}  // namespace vantor::cli
