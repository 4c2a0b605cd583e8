// Conversion between the program's UTF-8 strings and the Windows-1252 bytes of the
// speaker file. The table is explicit so the file's bytes never depend on the system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::files {

// Every byte decodes: 0x00-0x7F and 0xA0-0xFF are the same code points, 0x80-0x9F use
// the Windows-1252 table, and its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number so that any file reads back whole.
std::string DecodeWindows1252(std::string_view bytes);

struct EncodedText {
    bool ok = true;
    std::string bytes;
    // When not ok: the first character that Windows-1252 cannot hold, or nothing when
    // the text is not valid UTF-8 at all.
    std::optional<char32_t> refusedCharacter;
    std::size_t refusedOffset = 0;  // byte offset of the refusal in the UTF-8 text
};

// The inverse of DecodeWindows1252. Nothing is replaced: a character without a byte
// makes the whole conversion fail.
EncodedText EncodeWindows1252(std::string_view utf8);

// The byte for one character, or nothing when Windows-1252 has none.
std::optional<unsigned char> Windows1252Byte(char32_t character);

// The character of one byte.
char32_t Windows1252Character(unsigned char byte);

// UTF-8 text of one character (for messages).
std::string Utf8Text(char32_t character);

}  // namespace vantor::files
