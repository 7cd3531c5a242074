/*
 * Checks parseKeyValueArgs, which reads text made of backquoted "key:value" items joined by ";"
 * into a map, and getSplitList, which cuts text at ";". Both tests are tables of cases run in a
 * loop. Each failure reports the input text so the broken case can be found. The error test also
 * compares the exact message each malformed text produces.
 */
#include "platform/key_value_args.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace plyx::platform {
namespace {

using Map = std::map<std::string, std::string>;

// The cases fix these rules: a value keeps everything after the first colon ("`b:x:y`" gives b =
// "x:y"), one trailing ";" is allowed, and a repeated key keeps its last value.
TEST(parseKeyValueArgs, ReadsBackquotedItems) {
  struct Case {
    std::string text;
    Map result;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"`a:1`;`b:x:y`;", {{"a", "1"}, {"b", "x:y"}}},
      {"`a:1`;`b:x:y`", {{"a", "1"}, {"b", "x:y"}}},
      {"`task1:ZAV`;`task2:YRK`", {{"task1", "ZAV"}, {"task2", "YRK"}}},
      {"`a:`", {{"a", ""}}},
      {"`a:1`;`a:2`", {{"a", "2"}}},                 // later item wins
      {"``", {}},                                    // nothing inside
      {"`a:1`;``;`b:2`", {{"a", "1"}, {"b", "2"}}},  // empty item skipped
      {"`a:x;y`", {{"a", "x;y"}}},                   // only "`;`" separates
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyValueArgs(c.text), c.result) << c.text;
}

// Errors about the outer form quote the whole text, while errors about one item quote only what
// sits between its backquotes: "`a:1`;`b`" reports just "b".
TEST(parseKeyValueArgs, RejectsMalformedText) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a:1", "invalid input format:a:1"},
      {"`a:1", "invalid input format:`a:1"},
      {"a:1`", "invalid input format:a:1`"},
      {";", "invalid input format:;"},
      {"`", "invalid input format:`"},
      {"`;", "invalid input format:`;"},
      {"`a:1`;;", "invalid input format:`a:1`;;"},  // only one final ";" is dropped
      {"`a1`", "invalid column value format:a1"},
      {"`:1`", "invalid column value format::1"},
      {"`a:1`;`b`", "invalid column value format:b"},
  };
  for (const Case& c : cases) {
    try {
      parseKeyValueArgs(c.text);
      // This line is reached only if nothing was thrown. An exception of any other type than
      // KeyValueArgsError escapes the loop and fails the test.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const KeyValueArgsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Empty pieces are dropped, but blanks inside a piece are kept: " a ; b" gives " a " and " b".
TEST(GetSplitList, DropsEmptyPieces) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"", {}},         {";;", {}},    {"a;;b;", {"a", "b"}},
      {"id1", {"id1"}}, {";x", {"x"}}, {" a ; b", {" a ", " b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(getSplitList(c.text), c.pieces) << c.text;
}

}  // namespace
}  // namespace plyx::platform
