/*
 * Converts between bytes and two text forms, unpadded Base64 and hexadecimal, and parses signed
 * decimal numbers. Every decoder returns nullopt instead of throwing on malformed text, so callers
 * must test the optional. The Base64 pair work bit by bit through an accumulator, and the private
 * lookup helpers map a character to its digit value or -1.
 */
#include "vok/encoding.h"

#include <charconv>

namespace vok {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'A' gives 0, 'a' gives 26 and '0' gives 52, while '=' and any other
// character give -1, so padded input is refused.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Base64RawEncode(std::string_view bytes) {
  std::string out;
  // This is ceil(4n/3) characters, because no '=' padding is ever written.
  out.reserve((bytes.size() * 4 + 2) / 3);
  unsigned int acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    // Only the pending low bits matter; bits shifted past the top of acc are removed by the 0x3f
    // mask below.
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(kAlphabet[(acc >> bits) & 0x3f]);
    }
  }
  // Leftover bits are padded with zeros on the right. One byte 'M' (0x4D) gives 'T' from its top
  // six bits, and its last two bits 01 become 010000, 'Q', so the result is "TQ".
  if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 0x3f]);
  return out;
}

std::optional<std::string> Base64RawDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned int acc = 0;
  int bits = 0;
  size_t chars = 0;
  for (char c : text) {
    // Line breaks are skipped and do not count towards the length check below.
    if (c == '\r' || c == '\n') continue;
    int v = Base64Value(c);
    if (v < 0) return std::nullopt;
    ++chars;
    acc = (acc << 6) | static_cast<unsigned int>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // A single character left over cannot carry a whole byte.
  if (chars % 4 == 1) return std::nullopt;
  return out;
}

std::string HexEncode(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0f]);
  }
  return out;
}

std::optional<std::string> HexDecode(std::string_view text) {
  // Text of odd length cannot pair up into bytes. Either letter case is accepted below.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexValue(text[i]);
    int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

std::optional<long long> ParseDecimal(std::string_view text) {
  // One leading '+' is dropped because from_chars accepts only '-'. Empty text, spaces, trailing
  // characters and values outside long long all yield nullopt.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vok
