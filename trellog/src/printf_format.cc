/*
 * Formats printf-style arguments into a std::string in two vsnprintf passes: one to measure the
 * length and one to write. It also collapses doubled percent signs for text that is never
 * formatted.
 */
#include "trellog/printf_format.h"

#include <cstdarg>
#include <cstdio>

namespace trellog {

std::string Sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up a va_list, so this copy feeds the writing pass.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<std::size_t>(size));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

namespace detail {

std::string UnescapePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

}  // namespace detail
}  // namespace trellog
