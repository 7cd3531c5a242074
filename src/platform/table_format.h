#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plyx::platform {

// Error style: formatListString throws util::FatalError on lists of different length (a
// programming error); the other functions cannot fail.

/// Console columns `text` takes, per user-perceived character: East Asian wide and
/// fullwidth characters (Han, Hangul, kana, fullwidth forms, most emoji) count two, marks
/// and jamo that join the character before them and zero-width characters none, everything
/// else one. A byte that is not part of valid UTF-8 counts one.
size_t displayWidth(std::string_view text);

/// One table line: each cell left-aligned and padded with blanks to its width in console
/// columns, then a tab; a longer cell is not cut. Ends with a line break.
std::string formatListString(const std::vector<size_t>& widths,
                             const std::vector<std::string>& cells);

/// The column-width step of list tables: the candidate when larger, the width plus 2 when
/// equal, else the width unchanged.
size_t getMaxLen(size_t width, size_t candidate);

/// The candidate a cell offers to getMaxLen: its display width plus 2.
size_t cellCandidate(std::string_view cell);

}  // namespace plyx::platform
