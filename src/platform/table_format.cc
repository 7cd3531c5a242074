#include "platform/table_format.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>

#include "util/fatal_error.h"

namespace plyx::platform {

// Widths are counted per user-perceived character (grapheme cluster), not per code point: a
// cluster takes the columns of its widest code point. So a combining mark, a variation
// selector or the vowel and final jamo of a conjoined Hangul syllable add nothing to the
// character they attach to, and an emoji sequence joined with U+200D takes one emoji's room.
// A control character has no width of its own on a terminal; it counts one column, as it
// always has, so cells holding one keep their alignment.
size_t displayWidth(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  size_t width = 0;
  size_t cluster = 0;              // columns of the cluster being read
  utf8proc_int32_t previous = -1;  // last code point of that cluster, -1 before one starts
  utf8proc_int32_t breakState = 0;
  const auto endCluster = [&] {
    width += cluster;
    cluster = 0;
    previous = -1;
    breakState = 0;
  };
  for (size_t at = 0; at < text.size();) {
    utf8proc_int32_t c;
    const auto length =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    if (length <= 0 || utf8proc_category(c) == UTF8PROC_CATEGORY_CC) {
      // A byte that is not valid UTF-8 (stray, truncated, overlong, surrogate) counts one
      // and stands alone, and so does a control character.
      endCluster();
      width += 1;
      at += length <= 0 ? 1 : static_cast<size_t>(length);
      continue;
    }
    at += static_cast<size_t>(length);
    if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, c, &breakState)) {
      width += cluster;
      cluster = 0;
    }
    cluster = std::max(cluster, static_cast<size_t>(utf8proc_charwidth(c)));
    previous = c;
  }
  endCluster();
  return width;
}

std::string formatListString(const std::vector<size_t>& widths,
                             const std::vector<std::string>& cells) {
  if (widths.size() != cells.size()) {
    char message[96];
    std::snprintf(message, sizeof message, "lenght list:%zu != string list:%zu \n", widths.size(),
                  cells.size());
    throw util::FatalError(message);
  }
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    line.append(cells[i]);
    size_t width = displayWidth(cells[i]);
    if (width < widths[i]) line.append(widths[i] - width, ' ');
    line.push_back('\t');
  }
  line.push_back('\n');
  return line;
}

size_t getMaxLen(size_t width, size_t candidate) {
  if (candidate > width) return candidate;
  if (candidate == width) return width + 2;
  return width;
}

size_t cellCandidate(std::string_view cell) {
  return displayWidth(cell) + 2;
}

}  // namespace plyx::platform
