/*
 * Recognises the "data:image/<type>;base64," prefix of an image data address and decodes standard
 * padded Base64 by hand. The decode table is built at compile time: it maps each alphabet
 * character to its 6-bit value and every other byte to -1, which the decoder reports as an illegal
 * byte.
 */
#include "platform/vendor_config/image_data_address.h"

#include <array>
#include <cctype>

namespace plyx::platform {
namespace {

bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

constexpr std::array<int, 256> kDecodeTable = [] {
  std::array<int, 256> table{};
  table.fill(-1);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  }
  return table;
}();

}  // namespace

std::optional<std::pair<std::size_t, std::string>> matchImageDataPrefix(std::string_view text) {
  constexpr std::string_view kData = "data:";
  constexpr std::string_view kImage = "image/";
  constexpr std::string_view kBase64 = ";base64,";
  if (!text.starts_with(kData)) return std::nullopt;
  std::size_t at = kData.size();
  while (at < text.size() && isSpace(text[at])) ++at;
  if (text.substr(at, kImage.size()) != kImage) return std::nullopt;
  at += kImage.size();
  const std::size_t typeStart = at;
  while (at < text.size() && isWordChar(text[at])) ++at;
  if (at == typeStart || text.substr(at, kBase64.size()) != kBase64) return std::nullopt;
  std::string type(text.substr(typeStart, at - typeStart));
  return std::make_pair(at + kBase64.size(), std::move(type));
}

std::string decodeBase64(std::string_view text) {
  std::string symbols;
  for (char c : text) {
    if (c != '\r' && c != '\n') symbols.push_back(c);
  }
  // Line breaks are stripped before this check, so the length counts Base64 symbols only.
  if (symbols.size() % 4 != 0) {
    throw Base64Error("illegal base64 data: length " + std::to_string(symbols.size()) +
                      " is not a multiple of 4");
  }
  // Padding may only end the text: "xx==" or "xxx=".
  std::size_t padding = 0;
  if (!symbols.empty() && symbols.back() == '=') {
    padding = symbols[symbols.size() - 2] == '=' ? 2 : 1;
  }
  std::string out;
  for (std::size_t group = 0; group < symbols.size(); group += 4) {
    // Only the last group may be short: "xxx=" gives 3 digits and two bytes, "xx==" gives 2 digits
    // and one byte. The missing digits shift in as zero, so the 24-bit layout of the group still
    // holds.
    const std::size_t digits = group + 4 == symbols.size() ? 4 - padding : 4;
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      int digit = 0;
      if (i < digits) {
        digit = kDecodeTable[static_cast<unsigned char>(symbols[group + i])];
        if (digit < 0) {
          throw Base64Error("illegal base64 data at input byte " + std::to_string(group + i));
        }
      }
      value = (value << 6) | static_cast<unsigned>(digit);
    }
    out.push_back(static_cast<char>((value >> 16) & 0xFF));
    if (digits > 2) out.push_back(static_cast<char>((value >> 8) & 0xFF));
    if (digits > 3) out.push_back(static_cast<char>(value & 0xFF));
  }
  return out;
}

}  // namespace plyx::platform
