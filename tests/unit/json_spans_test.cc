/*
 * Checks objectMembers and arrayElements, which split one top-level JSON object or array into
 * views of the source text. Keys keep their escapes, and values keep their quotes, spacing and
 * number spelling. An empty container gives an empty list, and text that is not exactly one
 * container of the asked kind gives no result.
 */
#include "platform/json_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plyx::platform {
namespace {

// Awkward documents: brackets and escaped quotes inside strings, escapes in keys kept as
// written, numbers as written, empty containers, text beyond ASCII, blanks everywhere.
TEST(JsonSpans, FindsEachMemberAndElementAsWritten) {
  const std::string object =
      " {\"a\\\"b\" : \"x]}\\\"{[\" ,\"n\":-0.10E+02, \"e\":{},\"l\":[ [], {\"k\":[1]} ],"
      "\"u\":\"\\u00e9é\",\"t\":null }\n";
  const auto members = objectMembers(object);
  ASSERT_TRUE(members.has_value());
  std::vector<std::string> read;
  for (const JsonMemberSpan& member : *members) {
    read.push_back(std::string(member.key) + "=" + std::string(member.value));
  }
  // Each key is the text between its quotes with escapes left undecoded, and each value runs from
  // its first character to its last, with blanks around it dropped.
  EXPECT_EQ(read, (std::vector<std::string>{"a\\\"b=\"x]}\\\"{[\"", "n=-0.10E+02", "e={}",
                                            "l=[ [], {\"k\":[1]} ]", "u=\"\\u00e9é\"", "t=null"}));
  const auto elements = arrayElements("[1.50,\"]\", [ ] ,{\"a\":{}},true]");
  ASSERT_TRUE(elements.has_value());
  EXPECT_EQ(*elements,
            (std::vector<std::string_view>{"1.50", "\"]\"", "[ ]", "{\"a\":{}}", "true"}));
  // Empty containers give an empty list, not an absent result.
  EXPECT_EQ(objectMembers("{}")->size(), 0u);
  EXPECT_EQ(arrayElements(" [ ] ")->size(), 0u);
}

TEST(JsonSpans, FindsNothingInOtherText) {
  // "[]" is no object and "{}" is no array, and unclosed nesting 100 000 deep gives no result for
  // either.
  for (const std::string& text : std::vector<std::string>{
           "", "[]", "{\"a\":1}x", "{\"a\":1,}", "{\"a\":[}", "\"{}\"", std::string(100000, '{')}) {
    EXPECT_FALSE(objectMembers(text).has_value()) << text.substr(0, 20);
  }
  for (const std::string& text :
       std::vector<std::string>{"", "{}", "[1]]", "[1 2]", std::string(100000, '[')}) {
    EXPECT_FALSE(arrayElements(text).has_value()) << text.substr(0, 20);
  }
}

}  // namespace
}  // namespace plyx::platform
