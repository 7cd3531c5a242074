#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vok {

/// Standard-alphabet Base64 without padding characters, the form of every file and cipher text
/// the library writes.
std::string Base64RawEncode(std::string_view bytes);

/// Inverse of Base64RawEncode. Line breaks are skipped; padding characters and any other
/// character outside the alphabet make the text invalid.
std::optional<std::string> Base64RawDecode(std::string_view text);

/// Hexadecimal text of `bytes`, lower- or upper-case digits.
std::string HexEncode(std::string_view bytes, bool upper = false);

/// Bytes of a hexadecimal text (either case); none for odd length or a non-hex digit.
std::optional<std::string> HexDecode(std::string_view text);

/// Signed decimal integer as the files and cipher texts write it; none for anything else,
/// including blanks and out-of-range values.
std::optional<long long> ParseDecimal(std::string_view text);

}  // namespace vok
