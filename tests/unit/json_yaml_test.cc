#include "util/json_yaml.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <yaml-cpp/yaml.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace plyx::util {
namespace {

struct Case {
  std::string json;
  std::string yaml;
};

// The YAML of `json` from the document tree; the writer that reads the text in place must
// give the same bytes.
std::string yaml(const std::string& json) {
  std::ostringstream streamed;
  writeJsonAsYaml(streamed, json);
  std::string built = jsonToYaml(json);
  EXPECT_EQ(streamed.str(), built) << json.substr(0, 80);
  return built;
}

TEST(jsonToYaml, WritesBlockStyleWithSortedKeys) {
  const std::vector<Case> cases = {
      {"", ""},
      {R"({"b":1,"a":{"d":[1,2],"c":"x"}})", "a:\n  c: x\n  d:\n  - 1\n  - 2\nb: 1\n"},
      {R"({"tasks":[{"name":"t1","inputs":[{"v":["a","b"]}]},{"name":"t2"}]})",
       "tasks:\n"
       "- inputs:\n"
       "  - v:\n"
       "    - a\n"
       "    - b\n"
       "  name: t1\n"
       "- name: t2\n"},
      {R"({"empty_list":[],"empty_map":{},"absent":null,"flag":true,"off":false})",
       "absent: null\nempty_list: []\nempty_map: {}\nflag: true\n\"off\": false\n"},
      {"[[1,[2]],{}]", "- - 1\n  - - 2\n- {}\n"},
      // Byte order: upper case before "_" before lower case; a repeated key keeps the last.
      {R"({"b":1,"B":2,"_":3,"a":4,"a":5})", "B: 2\n_: 3\na: 5\nb: 1\n"},
      {"[]", "[]\n"},
      {"{}", "{}\n"},
      {"\"plain\"", "plain\n"},
      {" 7 ", "7\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yaml(c.json), c.yaml) << c.json;
}

TEST(jsonToYaml, KeepsNumbersExactlyAsWritten) {
  const std::vector<Case> cases = {
      {"12345678901234567890", "12345678901234567890\n"},
      {"9007199254740993", "9007199254740993\n"},
      {"-9223372036854775808", "-9223372036854775808\n"},
      {"123456789012345678901234567890", "123456789012345678901234567890\n"},
      {"1.50", "1.50\n"},
      {"1e5", "1e5\n"},
      {"-2.5E-3", "-2.5E-3\n"},
      {R"({"id":12345678,"size":0})", "id: 12345678\nsize: 0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yaml(c.json), c.yaml) << c.json;
}

TEST(jsonToYaml, QuotesStringsThatWouldReadDifferently) {
  struct StringCase {
    std::string value;
    std::string written;
  };
  const std::vector<StringCase> cases = {
      {"", R"("")"},
      {"123", R"("123")"},
      {"1.0", R"("1.0")"},
      {"-1", R"("-1")"},
      {"0x1F", R"("0x1F")"},
      {"1_000", R"("1_000")"},
      {"1e5", R"("1e5")"},
      {"1:20", R"("1:20")"},
      {".inf", R"(".inf")"},
      {".NaN", R"(".NaN")"},
      {"true", R"("true")"},
      {"Yes", R"("Yes")"},
      {"off", R"("off")"},
      {"null", R"("null")"},
      {"~", R"("~")"},
      {"2024-03-05", R"("2024-03-05")"},
      {"2024-03-05T06:07:08Z", R"("2024-03-05T06:07:08Z")"},
      {"a: b", R"("a: b")"},
      {"key:", R"("key:")"},
      {"x #y", R"("x #y")"},
      {"#x", R"("#x")"},
      {"- x", R"("- x")"},
      {"-", R"("-")"},
      {"---", R"("---")"},
      {"*ref", R"("*ref")"},
      {"{a}", R"("{a}")"},
      {"'q'", R"("'q'")"},
      {" lead", R"(" lead")"},
      {"trail ", R"("trail ")"},
      {"two\nlines", R"("two\nlines")"},
      {"tab\there", R"("tab\there")"},
      {"say \"hi\"", R"(say "hi")"},
      {"back\\slash\x01", R"("back\\slash\x01")"},
      {"1.2.3", "1.2.3"},
      {"v1.0", "v1.0"},
      {"-Xmx4g", "-Xmx4g"},
      {"a:b", "a:b"},
      {"a,b[c]", "a,b[c]"},
      {"数据集", "数据集"},
      {"health.node", "health.node"},
      {"yes please", "yes please"},
  };
  for (const StringCase& c : cases) {
    std::string json = "{\"k\":" + nlohmann::json(c.value).dump() + "}";
    std::string written = yaml(json);
    EXPECT_EQ(written, "k: " + c.written + "\n") << c.value;
    // A YAML reader gets the same text back; quoted scalars carry the non-plain tag "!".
    YAML::Node read = YAML::Load(written)["k"];
    EXPECT_EQ(read.Scalar(), c.value);
    EXPECT_EQ(read.Tag(), c.written == c.value ? "?" : "!") << c.value;
  }
}

TEST(jsonToYaml, QuotesKeysByTheSameRules) {
  EXPECT_EQ(yaml(R"({"123":1,"a b":2,"x: y":3,"":4,"on":5})"),
            "\"\": 4\n\"123\": 1\na b: 2\n\"on\": 5\n\"x: y\": 3\n");
}

TEST(jsonToYaml, RejectsTextThatIsNotOneJsonValue) {
  const std::vector<std::string> inputs = {
      "{",     "[1,]",     "{\"a\":1}x", "{'a':1}",
      "1e400", "\"\xff\"", " ",          std::string(10001, '[') + std::string(10001, ']'),
  };
  for (const std::string& input : inputs) {
    EXPECT_THROW(jsonToYaml(input), JsonToYamlError) << input.substr(0, 20);
    std::string built;
    try {
      jsonToYaml(input);
    } catch (const JsonToYamlError& e) {
      built = e.what();
    }
    std::ostringstream streamed;
    try {
      writeJsonAsYaml(streamed, input);
      ADD_FAILURE() << "no error for " << input.substr(0, 20);
    } catch (const JsonToYamlError& e) {
      EXPECT_EQ(e.what(), built);
    }
    EXPECT_EQ(streamed.str(), "") << input.substr(0, 20);
  }
  std::string deepest = std::string(10000, '[') + std::string(10000, ']');
  EXPECT_NO_THROW(yaml(deepest));
}

// Runs `work` on a thread whose stack holds `bytes`, and waits for it.
void runOnSmallStack(size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  const auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  const int started =
      pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(started, 0);
  pthread_join(thread, nullptr);
}

// Nesting up to the limit must not depend on the stack of the thread that converts: here one
// of 256 KiB, which a document 10 000 levels deep would overflow many times over if the
// writer recursed once per level (objects in arrays, whose lines grow longer with each
// level, 4 000 deep). Far deeper documents are refused, both ways.
TEST(jsonToYaml, DeepDocumentsNeedNoLargeStack) {
  const std::string deepest = std::string(10000, '[') + std::string(10000, ']');
  const std::string mixed = [] {
    std::string text = "1";
    for (int i = 0; i < 4000; ++i) text = i % 2 ? "[" + text + "]" : "{\"k\":" + text + "}";
    return text;
  }();
  const std::string tooDeep = "[" + deepest + "]";
  const std::string farTooDeep = std::string(100000, '[') + std::string(100000, ']');
  std::string written;
  std::string streamed;
  std::string mixedWritten;
  std::vector<std::string> refusals;
  runOnSmallStack(256 * 1024, [&] {
    written = jsonToYaml(deepest);
    std::ostringstream out;
    writeJsonAsYaml(out, mixed);
    streamed = out.str();
    mixedWritten = jsonToYaml(mixed);
    for (const std::string* refused : {&tooDeep, &farTooDeep}) {
      try {
        jsonToYaml(*refused);
      } catch (const JsonToYamlError& e) {
        refusals.push_back(e.what());
      }
      try {
        std::ostringstream ignored;
        writeJsonAsYaml(ignored, *refused);
      } catch (const JsonToYamlError& e) {
        refusals.push_back(e.what());
      }
    }
  });
  EXPECT_EQ(written.substr(0, 6), "- - - ");
  EXPECT_EQ(written.size(), 2 * 9999 + 3);
  EXPECT_TRUE(streamed == mixedWritten);
  EXPECT_EQ(mixedWritten.substr(0, 20), "- k:\n  - k:\n    - k:");
  EXPECT_EQ(refusals, std::vector<std::string>(4, "exceeded max depth"));
}

// What the writer reading in place must find for itself: escapes in keys and values
// (sorted by their decoded bytes), the integer -0, repeated keys whose values are
// containers, blanks everywhere JSON allows them, and documents nested deeper than it
// writes in place.
TEST(jsonToYaml, TextReadInPlaceGivesTheSameBytes) {
  const std::vector<Case> cases = {
      {R"({"b\u0041":"first","c":"x\"y","bA":1,"a\n":"\u00e9\ud83d\ude00"})",
       "\"a\\n\": é😀\nbA: 1\nc: x\"y\n"},
      {"[-0, -0.0, 0, 1E+2]", "- 0\n- -0.0\n- 0\n- 1E+2\n"},
      {R"({"a":{"x":[1,{"y":2}]},"a":[{"z":{}}],"c":[[],[[]]]})",
       "a:\n- z: {}\nc:\n- []\n- - []\n"},
      {" \n{ \"k\" :\t[ 1 , { \"m\" : null } ] , \"j\" : \"v\" }\r\n",
       "j: v\nk:\n- 1\n- m: null\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yaml(c.json), c.yaml) << c.json;
  std::string deep = "1";
  for (int i = 0; i < 40; ++i) {
    deep = i % 2 ? "[" + deep + ",{}]" : "{\"k\":" + deep + ",\"a\":[]}";
  }
  yaml(deep);
}

}  // namespace
}  // namespace plyx::util
