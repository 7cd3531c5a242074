#include "platform/table_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/fatal_error.h"

namespace plyx::platform {
namespace {

TEST(displayWidth, CountsConsoleColumns) {
  struct Case {
    std::string text;
    size_t width;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"Status", 6},
      {"项目", 4},              // Han
      {"テスト", 6},            // kana
      {"한글", 4},              // Hangul
      {"ＡＢ", 4},              // fullwidth forms
      {"a，b", 4},              // fullwidth comma
      {"é", 1},                 // precomposed
      {"e\xcc\x81", 1},         // e + combining acute accent
      {"\xf0\x9f\x98\x80", 2},  // emoji U+1F600
      {"\xf0\xa0\x80\x80", 2},  // Han extension B U+20000
      {"ab\xff", 3},            // stray byte
      {"\xe4\xb8", 2},          // truncated sequence: each byte one column
      {"\xc0\xaf", 2},          // overlong form is not decoded
      {"\xed\xa0\x80", 3},      // surrogate is not decoded
      {"abc", 3},
      {"中文", 4},
      {"\u1100\u1161\u11a8", 2},          // Hangul jamo L V T: one syllable
      {"\u1100\u1161", 2},                // Hangul jamo L V
      {"\u0915\u094d", 1},                // Devanagari ka + virama
      {"\u0e01\u0e31", 1},                // Thai ko kai + mai han-akat
      {"\u05e9\u05c1", 1},                // Hebrew shin + shin dot
      {"a\u200bb", 2},                    // zero width space
      {"\uff21", 2},                      // fullwidth A
      {"\uff61", 1},                      // halfwidth ideographic full stop
      {"\xff\xfe", 2},                    // invalid bytes: one column each
      {"\xf0\x9f\x98", 3},                // truncated four-byte sequence
      {"\xe4\xb8?", 3},                   // truncated sequence before an ASCII character
      {"\U0001f468\u200d\U0001f469", 2},  // man, zero width joiner, woman: one emoji
      {"a\tb", 3},                        // a control character counts one
  };
  for (const Case& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

TEST(FormatListString, PadsEachCellByDisplayWidthThenTab) {
  struct Case {
    std::vector<size_t> widths;
    std::vector<std::string> cells;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{4, 6}, {"ID", "Status"}, "ID  \tStatus\t\n"},
      {{}, {}, "\n"},
      {{2}, {"toolong"}, "toolong\t\n"},  // never cut
      {{6, 3}, {"项目", ""}, "项目  \t   \t\n"},
      {{8}, {"数据-a"}, "数据-a  \t\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatListString(c.widths, c.cells), c.line);
}

TEST(FormatListString, RowsWithHanTextLineUp) {
  std::vector<std::string> names = {"name", "alpha", "基因组分析", "x"};
  size_t width = names[0].size();
  for (size_t i = 1; i < names.size(); ++i) width = getMaxLen(width, cellCandidate(names[i]));
  size_t tabColumn = 0;
  for (const std::string& name : names) {
    std::string line = formatListString({width}, {name});
    size_t column = displayWidth(line.substr(0, line.find('\t')));
    if (tabColumn == 0) tabColumn = column;
    EXPECT_EQ(column, tabColumn) << name;
  }
  EXPECT_EQ(width, 12u);
}

TEST(FormatListString, DifferentLengthsAreAProgrammingError) {
  try {
    formatListString({1, 2}, {"a"});
    FAIL() << "expected FatalError";
  } catch (const util::FatalError& e) {
    EXPECT_STREQ(e.what(), "lenght list:2 != string list:1 \n");
  }
}

TEST(GetMaxLen, WidensColumns) {
  struct Case {
    size_t width, candidate, result;
  };
  const std::vector<Case> cases = {{4, 6, 6}, {6, 6, 8}, {8, 6, 8}, {0, 0, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(getMaxLen(c.width, c.candidate), c.result) << c.width << ", " << c.candidate;
  }
  EXPECT_EQ(cellCandidate("项目a"), 7u);
}

}  // namespace
}  // namespace plyx::platform
