#include "util/clipped_text.h"

#include <gtest/gtest.h>

namespace plyx::util {
namespace {

TEST(ClippedText, LongTextKeepsItsHeadAndCountsTheRest) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"", 4, ""},
      {"abcd", 4, "abcd"},
      {"abcdef", 4, "abcd... (2 more bytes)"},
      // "é" is two bytes; the cut falls between them and moves back before the character.
      {"abc\xc3\xa9xyz", 4, "abc... (5 more bytes)"},
      {"\xe2\x82\xac\xe2\x82\xac", 4, "\xe2\x82\xac... (3 more bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clippedText(c.text, c.limit), c.expected) << c.text;
  }
  const std::string flood(20u << 20, 'x');
  const std::string quoted = clippedText(flood);
  EXPECT_EQ(quoted, std::string(kQuotedAnswerBytes, 'x') + "... (" +
                        std::to_string(flood.size() - kQuotedAnswerBytes) + " more bytes)");
}

}  // namespace
}  // namespace plyx::util
