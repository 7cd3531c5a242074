#include "util/control_characters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

namespace plyx::util {
namespace {

struct ShownCase {
  std::string raw;
  std::string shown;
};

const std::vector<ShownCase>& shownCases() {
  static const std::vector<ShownCase> cases = {
      {"plain name", "plain name"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"back\rover\b", "back\\x0dover\\x08"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},
      {"\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 \xc2\xa0",
       "\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 \xc2\xa0"},
      {"bad \xff\xc2", "bad \xff\xc2"},
  };
  return cases;
}

TEST(ShowControlCharacters, EscapesControlsAndKeepsEverythingElse) {
  for (const auto& c : shownCases()) EXPECT_EQ(showControlCharacters(c.raw), c.shown) << c.shown;
}

// Text reaches the filter in pieces of any size; a C1 control split between two writes is
// still shown, and a lone lead byte at the end is still written.
TEST(ControlCharacterFilter, GivesTheSameResultWhateverTheWriteSizes) {
  for (const auto& c : shownCases()) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, c.raw.size() + 1}) {
      std::ostringstream target;
      {
        ControlCharacterFilter filter(*target.rdbuf());
        std::ostream shown(&filter);
        for (std::size_t at = 0; at < c.raw.size(); at += piece) {
          shown << c.raw.substr(at, piece) << std::flush;
        }
      }
      EXPECT_EQ(target.str(), c.shown) << c.shown << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace plyx::util
