/*
 * Builds the encoded copy byte by byte, so a multi-byte UTF-8 character becomes one %XX per byte;
 * a blank, byte 0x20, gives "%20".
 */
#include "util/percent_encode.h"

#include <cctype>

namespace plyx::util {

std::string percentEncode(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace plyx::util
