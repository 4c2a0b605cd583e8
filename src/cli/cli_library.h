// What the library commands (drivers, driver-import, optimise --library) share: the
// folder they work on, the unreadable files as JSON and as text, the limits of the
// filter, and the number texts of a stored driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_json.h"
#include "files/driver_library.h"

namespace vantor::cli {

// The folder of --library DIR, or the one the environment names (files::LibraryFolder).
std::string LibraryFolderOf(const std::optional<std::string>& option);

// [{"file": ..., "reason": ...}, ...] in the library's order.
Json UnreadableJson(const files::Library& library);

// "Unreadable files:" and one line per file ("  name: reason"); nothing for none.
std::string UnreadableText(const files::Library& library);

// A limit of the filter (--fs-min ...): the whole text one number, finite and not below
// 0, or a UsageError naming the option.
double LimitNumber(std::string_view option, const std::string& text);

// The text padded with blanks to `width` characters (UTF-8 sequences count as one),
// and at least one blank after it.
std::string PaddedColumn(const std::string& text, std::size_t width);
// The characters of a UTF-8 text.
std::size_t TextWidth(std::string_view text);

}  // namespace vantor::cli
