/*
 * Helpers the fuzz targets share: splitting input text into pieces, and aborting when a property
 * fails.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

namespace plyx::fuzz {

std::vector<std::string> piecesOf(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  while (true) {
    const auto cut = text.find(separator);
    pieces.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    // Cutting past the separator leaves one empty last piece for a trailing separator: "a;" gives
    // "a" and "".
    text.remove_prefix(cut + 1);
  }
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace plyx::fuzz
