/*
 * Checks three JSON routines. formatJsonLine reindents valid JSON with one tab per level and
 * returns any other text exactly as given. indentJson indents with a chosen string and throws
 * JsonIndentError whose message names the offending character and what the parser expected there.
 * writeIndentedJson streams the same text as indentJson, minus trailing blanks, and writes nothing
 * when the input is refused. All three share a nesting limit of 10 000 levels.
 */
#include "platform/json_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace plyx::platform {
namespace {

// One input body and the text expected for it, which is either the formatted output or an error
// message.
struct JsonLineCase {
  std::string body;
  std::string shown;
};

TEST(FormatJsonLine, ReindentsWithOneTabPerLevel) {
  // Empty containers stay on one line as "{}" or "[]", and each key's colon is followed by a
  // single space.
  const std::vector<JsonLineCase> cases = {
      {R"({"a":1,"b":[1,2,{"c":null}],"d":{},"e":[]})",
       "{\n\t\"a\": 1,\n\t\"b\": [\n\t\t1,\n\t\t2,\n\t\t{\n\t\t\t\"c\": null\n\t\t}\n\t],\n"
       "\t\"d\": {},\n\t\"e\": []\n}"},
      {"[[],[[true]]]", "[\n\t[],\n\t[\n\t\t[\n\t\t\ttrue\n\t\t]\n\t]\n]"},
      // Leading white space is dropped, white space between tokens replaced, trailing kept.
      {" \r\n{ \"a\" :\t[ ] , \"b\" : { } }\n", "{\n\t\"a\": [],\n\t\"b\": {}\n}\n"},
      {"123", "123"},
      {"\"text\"", "\"text\""},
      {"null ", "null "},
  };
  for (const JsonLineCase& c : cases) EXPECT_EQ(formatJsonLine(c.body), c.shown) << c.body;
}

TEST(FormatJsonLine, KeepsEveryTokenAsSent) {
  // Big numbers, exponents, escapes, non-ASCII text and a repeated key all come back byte for
  // byte, so tokens are copied as written rather than parsed into values and printed again.
  const std::string body =
      R"({"z":12345678901234567890123,"a":-0.10E+02,"s":"\u00e9\/\"<>&\\","k":"é",)"
      R"("z":false})";
  EXPECT_EQ(formatJsonLine(body),
            "{\n\t\"z\": 12345678901234567890123,\n\t\"a\": -0.10E+02,\n"
            "\t\"s\": \"\\u00e9\\/\\\"<>&\\\\\",\n\t\"k\": \"é\",\n\t\"z\": false\n}");
}

TEST(FormatJsonLine, ReturnsOtherBodiesUnchanged) {
  // Blank input, HTML, truncated text, trailing commas, malformed numbers, single quotes, raw
  // control characters, bad escapes and trailing data each fail to parse, so each is returned
  // unchanged instead of throwing.
  const std::vector<std::string> bodies = {
      "",
      "   ",
      "<html><body>502 Bad Gateway</body></html>",
      "{",
      "{\"a\":1,}",
      "[1 2]",
      "[1,]",
      "01",
      "1.",
      "1e",
      "-",
      ".5",
      "+1",
      "{'a':1}",
      "{\"a\" 1}",
      "{1:2}",
      "\"tab\tinside\"",
      "\"\\x\"",
      "\"\\u12G4\"",
      "\"open",
      "tru",
      "nul",
      "NaN",
      "{\"a\":1}x",
      "[1]]",
      "{\"a\":1}{\"b\":2}",
  };
  for (const std::string& body : bodies) EXPECT_EQ(formatJsonLine(body), body) << body;
}

TEST(indentJson, ReportsWhyTextIsNotJson) {
  // Empty input and input cut off mid-array both report an unexpected end; every other message
  // quotes the character it stopped at.
  const std::vector<JsonLineCase> cases = {
      {"", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {"{x", "invalid character 'x' looking for beginning of object key string"},
      {"<html>", "invalid character '<' looking for beginning of value"},
      {"[1 2]", "invalid character '2' after array element"},
      {"{\"a\":1 \"b\"}", "invalid character '\"' after object key:value pair"},
      {"{\"a\" 1}", "invalid character '1' after object key"},
      {"1x", "invalid character 'x' after top-level value"},
      {"\"a\nb\"", "invalid character '\\n' in string literal"},
  };
  for (const JsonLineCase& c : cases) {
    try {
      indentJson(c.body, "  ");
      ADD_FAILURE() << "accepted " << c.body;
    } catch (const JsonIndentError& e) {
      EXPECT_EQ(std::string(e.what()), c.shown) << c.body;
    }
  }
  // The indent string is repeated once per level, two spaces here.
  EXPECT_EQ(indentJson(R"({"a":[1]})", "  "), "{\n  \"a\": [\n    1\n  ]\n}");
}

TEST(WriteIndentedJson, WritesTheIndentedTextInPiecesWithoutTrailingBlanksOrNothing) {
  // Longer than a written piece, so that the text crosses several writes.
  std::string longList = "[";
  // Twenty thousand quoted items make text longer than one written piece.
  for (int i = 0; i < 20000; ++i)
    longList += (i ? ",\"item-" : "\"item-") + std::to_string(i) + "\"";
  longList += "] \n";
  for (const std::string& body : {std::string(" {\"a\":[1,{}],\"b\":\"x\"}\n\t "),
                                  std::string("null "), std::string("[]"), longList}) {
    std::ostringstream out;
    writeIndentedJson(out, body, "  ");
    std::string whole = indentJson(body, "  ");
    // The expected stream is the whole indentJson result with trailing blanks cut, since the
    // streamed form leaves them out.
    whole.erase(whole.find_last_not_of(" \t\r\n") + 1);
    EXPECT_TRUE(out.str() == whole) << body.substr(0, 40);
  }
  // The error in the first body lies after a long valid prefix, yet the stream must stay empty, so
  // nothing may be written before the whole input is accepted.
  for (const std::string& body : {longList + "x", std::string("{\"a\":1,}")}) {
    std::ostringstream out;
    EXPECT_THROW(writeIndentedJson(out, body, "  "), JsonIndentError);
    EXPECT_EQ(out.str().size(), 0u) << body.substr(0, 40);
  }
}

TEST(indentJson, RefusesExcessiveNesting) {
  // Ten thousand nested arrays are accepted and 10 001 are refused. formatJsonLine does not throw
  // on the deeper text and returns it unchanged instead.
  std::string allowed = std::string(10000, '[') + std::string(10000, ']');
  EXPECT_NO_THROW(indentJson(allowed, ""));
  std::string tooDeep = std::string(10001, '[') + std::string(10001, ']');
  EXPECT_THROW(indentJson(tooDeep, ""), JsonIndentError);
  // Compared without EXPECT_EQ, whose diff of such texts would be unreadable.
  EXPECT_TRUE(formatJsonLine(tooDeep) == tooDeep);
  // A million unclosed brackets must also come back unchanged.
  std::string unclosed(1000000, '[');
  EXPECT_TRUE(formatJsonLine(unclosed) == unclosed);
}

}  // namespace
}  // namespace plyx::platform
