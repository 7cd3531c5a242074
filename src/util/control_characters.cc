#include "util/control_characters.h"

namespace plyx::util {
namespace {

constexpr unsigned char kC1Lead = 0xC2;

bool isC0OrDelete(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
}

bool isC1Second(unsigned char c) {
  return c >= 0x80 && c <= 0x9F;
}

void appendHexEscape(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

}  // namespace

std::string showControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isC0OrDelete(c)) {
      appendHexEscape(out, c);
    } else if (c == kC1Lead && i + 1 < text.size() &&
               isC1Second(static_cast<unsigned char>(text[i + 1]))) {
      appendHexEscape(out, c);
      appendHexEscape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ControlCharacterFilter::~ControlCharacterFilter() {
  flushLead();
  target_.pubsync();
}

bool ControlCharacterFilter::flushLead() {
  if (!pendingLead_) return true;
  pendingLead_ = false;
  return target_.sputc(static_cast<char>(kC1Lead)) != traits_type::eof();
}

bool ControlCharacterFilter::put(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  std::string shown;
  if (pendingLead_) {
    pendingLead_ = false;
    if (isC1Second(c)) {
      appendHexEscape(shown, kC1Lead);
      appendHexEscape(shown, c);
      return target_.sputn(shown.data(), static_cast<std::streamsize>(shown.size())) ==
             static_cast<std::streamsize>(shown.size());
    }
    shown += static_cast<char>(kC1Lead);
  }
  // The lead byte waits for the next one: only together do they tell a C1 control apart.
  if (c == kC1Lead) {
    if (!shown.empty() && target_.sputn(shown.data(), 1) != 1) return false;
    pendingLead_ = true;
    return true;
  }
  if (isC0OrDelete(c)) {
    appendHexEscape(shown, c);
  } else {
    shown += ch;
  }
  return target_.sputn(shown.data(), static_cast<std::streamsize>(shown.size())) ==
         static_cast<std::streamsize>(shown.size());
}

ControlCharacterFilter::int_type ControlCharacterFilter::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  return put(traits_type::to_char_type(ch)) ? ch : traits_type::eof();
}

std::streamsize ControlCharacterFilter::xsputn(const char* data, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) {
    if (!put(data[i])) return i;
  }
  return count;
}

int ControlCharacterFilter::sync() {
  // A lead byte at the end of what was written so far stays pending: the next write may
  // complete a C1 control. It is written at the latest when the filter ends.
  return target_.pubsync();
}

}  // namespace plyx::util
