#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

/// Every cipher text begins with these characters (the Base64 of the envelope header), so
/// callers can tell encrypted settings from plain ones.
inline constexpr std::string_view kCipherTextPrefix = "dm9rX2N";

/// Builds the cipher text string: the header "vok_crypt" 0x01, then each field as lower-case
/// hexadecimal followed by ";", all Base64-encoded without padding.
std::string formatEnc(const std::vector<std::string>& fields);

/// Splits a cipher text back into its fields. Because the payload ends with ";", the last
/// element is the empty piece after it. None when the text is not an envelope.
std::optional<std::vector<std::string>> parseEnc(std::string_view cipher_text);

/// Number of fields a parsed envelope carries, not counting the trailing piece.
inline size_t FieldCount(const std::vector<std::string>& parsed) {
  return parsed.empty() ? 0 : parsed.size() - 1;
}

}  // namespace vok
