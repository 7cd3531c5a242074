/*
 * Tests the decoding of YAML text into plain records, each of which lists its keys in a static
 * `fields` table of key/member pairs. parseDefinition decodes a string, optionally from under one
 * wrapper key. readDefinition loads a file and then decodes it. unknownKeys reports the keys that
 * decoding passes over, with their line and column. Failures arrive as DefinitionError, whose
 * stage tells a file that could not be read apart from content that could not be decoded. The
 * tests pin key matching, the text form of scalars, nulls, wrappers, type mismatches, alias
 * expansion and file errors.
 */
#include "platform/definition/definition.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace plyx::platform {
namespace {

// Small records in the shape of app definitions: text, numbers, booleans, lists, nested
// records and lists of records.
struct Quota {
  std::string Cpu;
  // A 32-bit integer: "gpu: 2" fills it, while a quoted or fractional value fails to decode, as it
  // does for Retries.
  std::int32_t Gpu = 0;

  bool operator==(const Quota&) const = default;
  // Each entry pairs the key spelling looked up in the YAML with the member it fills. Spellings
  // that differ only in case also fill the member, and the exact spelling takes precedence.
  static constexpr auto fields = FieldTable{field("cpu", &Quota::Cpu), field("gpu", &Quota::Gpu)};
};

struct Param {
  std::string Name;
  bool Required = false;
  std::vector<std::string> Values;

  bool operator==(const Param&) const = default;
  static constexpr auto fields = FieldTable{
      field("name", &Param::Name),
      field("required", &Param::Required),
      field("values", &Param::Values),
  };
};

struct Definition {
  // Stays empty when the key is absent or null. A plain number such as 12 still fills it, as the
  // text "12".
  std::optional<std::string> Id;
  std::string Name;
  std::string Version;
  // Values with a fraction, or above 2147483647, fail to decode. They are never rounded or cut
  // down to fit.
  std::int32_t Retries = 0;
  std::vector<std::string> Labels;
  Quota Resources;
  std::vector<Param> Inputs;
  // Only "source_project_name" with underscores, in any case, fills this member. The hyphenated
  // "source-project-name" is ignored.
  std::string SourceProjectName;

  // A defaulted comparison lets EXPECT_EQ compare whole records member by member, nested Quota and
  // Param values included.
  bool operator==(const Definition&) const = default;
  static constexpr auto fields = FieldTable{
      field("id", &Definition::Id),
      field("name", &Definition::Name),
      field("version", &Definition::Version),
      field("retries", &Definition::Retries),
      field("labels", &Definition::Labels),
      field("resources", &Definition::Resources),
      field("inputs", &Definition::Inputs),
      field("source_project_name", &Definition::SourceProjectName),
  };
};

// Designated initializers in the cases leave every member they do not name at its default, so each
// expectation states only what the YAML sets.
struct DefinitionCase {
  std::string yaml;
  Definition expected;
};

// When only case variants are present, the one that sorts last byte by byte wins. "NAME" and
// "Name" first differ at their second byte, 'A' (0x41) against 'a' (0x61), so "Name" wins whatever
// the order of the lines.
TEST(ParseDefinition, MatchesKeysExactlyThenIgnoringCase) {
  const DefinitionCase cases[] = {
      {"name: a\nsource_project_name: p\n", {.Name = "a", .SourceProjectName = "p"}},
      {"NAME: a\nSource_Project_Name: p\n", {.Name = "a", .SourceProjectName = "p"}},
      // The exact spelling wins wherever it stands.
      {"name: exact\nNAME: upper\n", {.Name = "exact"}},
      {"NAME: upper\nname: exact\nName: capital\n", {.Name = "exact"}},
      // Without it, the spelling last in byte order ("Name" after "NAME"), in any order.
      {"NAME: upper\nName: capital\n", {.Name = "capital"}},
      {"Name: capital\nNAME: upper\n", {.Name = "capital"}},
      // Keys no field takes are ignored, also near misses.
      {"name: a\nsummary: s\nsource-project-name: p\nnames: [x]\n", {.Name = "a"}},
      // A repeated key keeps its last value.
      {"name: first\nname: second\n", {.Name = "second"}},
      // Nested records and lists of records follow the same rules.
      {"Resources: {CPU: 2C, Gpu: 1}\nINPUTS:\n- NAME: in\n  Required: true\n",
       {.Resources = {"2C", 1}, .Inputs = {{"in", true, {}}}}},
  };
  for (const DefinitionCase& c : cases)
    EXPECT_EQ(parseDefinition<Definition>(c.yaml), c.expected) << c.yaml;
}

TEST(ParseDefinition, TakesScalarsWhereTextIsExpectedInTheirTextForm) {
  // Plain scalars that read as numbers are written back in a short numeric form: 1.50 gives "1.5",
  // -0.5e1 gives "-5", 0x1F gives "31", 1e-7 gives "1e-07". Booleans come out in lower case.
  // 12345678901234567890 survives digit for digit although it is above the signed 64-bit range.
  const DefinitionCase cases[] = {
      {"version: 1.0", {.Version = "1"}},
      {"version: 1.50", {.Version = "1.5"}},
      {"version: 10", {.Version = "10"}},
      {"version: -0.5e1", {.Version = "-5"}},
      {"version: +7", {.Version = "7"}},
      {"version: 007", {.Version = "7"}},
      {"version: 0x1F", {.Version = "31"}},
      {"version: 1e-7", {.Version = "1e-07"}},
      {"version: 12345678901234567890", {.Version = "12345678901234567890"}},
      {"version: true", {.Version = "true"}},
      {"version: FALSE", {.Version = "false"}},
      // Quoted and block scalars stay exactly as written.
      {"version: '1.0'", {.Version = "1.0"}},
      {"version: \"true\"", {.Version = "true"}},
      {"version: !!str 1.0", {.Version = "1.0"}},
      {"version: |\n  1.0\n", {.Version = "1.0\n"}},
      // Scalars that are no number or boolean of the core schema are text as written.
      {"version: 1.0.0", {.Version = "1.0.0"}},
      {"version: yes", {.Version = "yes"}},
      {"version: .inf", {.Version = ".inf"}},
      {"version: 1_000", {.Version = "1_000"}},
      {"labels: [a, 1.0, true, '2.0']", {.Labels = {"a", "1", "true", "2.0"}}},
      {"inputs: [{name: 1, values: [0.10]}]", {.Inputs = {{"1", false, {"0.1"}}}}},
      {"resources: {cpu: 0.5, gpu: 2}", {.Resources = {"0.5", 2}}},
  };
  for (const DefinitionCase& c : cases)
    EXPECT_EQ(parseDefinition<Definition>(c.yaml), c.expected) << c.yaml;
}

TEST(ParseDefinition, NullsAndEmptyDocumentsLeaveDefaults) {
  // A null element inside a list still adds an element. `inputs: [~]` gives one
  // default-constructed Param, while null scalars, lists and records leave their members at the
  // default.
  const DefinitionCase cases[] = {
      {"", {}},
      {"# only a comment\n", {}},
      {"id: null\nname: ~\nversion:\nlabels: null\nresources: ~\ninputs: [~]\n",
       {.Inputs = {Param{}}}},
      {"id: abc", {.Id = "abc"}},
      {"id: 12", {.Id = "12"}},
      {"labels: []", {}},
  };
  for (const DefinitionCase& c : cases)
    EXPECT_EQ(parseDefinition<Definition>(c.yaml), c.expected) << c.yaml;
}

TEST(ParseDefinition, TakesTheValueUnderTheWrapperKey) {
  // The wrapper key itself is matched ignoring case ("App"). Everything outside it, including
  // top-level keys that look like fields, is ignored. A missing wrapper or a null value under it
  // gives a default record.
  const DefinitionCase cases[] = {
      {"app:\n  name: a\n  version: 1.0\nworkflow: {name: other}\n", {.Name = "a", .Version = "1"}},
      {"App: {name: a}", {.Name = "a"}},
      {"workflow: {name: other}", {}},
      {"app:", {}},
      {"", {}},
      {"name: top-level keys are not the definition", {}},
  };
  for (const DefinitionCase& c : cases) {
    EXPECT_EQ(parseDefinition<Definition>(c.yaml, "app"), c.expected) << c.yaml;
  }
  // Unwrapped, the wrapper is one more unknown key.
  EXPECT_EQ(parseDefinition<Definition>("app: {name: a}"), Definition{});
}

TEST(ParseDefinition, ContentThatDoesNotFitIsADecodeFailure) {
  struct Failure {
    std::string yaml;
    // Null means the case is parsed without a wrapper key.
    const char* wrapper;
    std::string message;  // empty: any message
  };
  // Quoted numbers are not turned into integers or booleans. Values that are valid YAML but of the
  // wrong shape fail here too. In the last case each anchor repeats the previous one ten times, so
  // "g" alone stands for 10^7 scalars, well past the one-million limit named in the message.
  const Failure cases[] = {
      {"retries: abc", nullptr,
       "[json.exception.type_error.302] type must be number, but is string"},
      {"retries: '3'", nullptr, ""},
      // An integer member is never cut to fit.
      {"retries: 1.5", nullptr,
       "[json.exception.type_error.302] type must be a whole number, but is 1.5"},
      {"retries: 2147483648", nullptr,
       "[json.exception.out_of_range.406] number 2147483648 is out of range"},
      {"retries: 18446744073709551615", nullptr, ""},
      {"inputs: [{required: yes}]", nullptr, ""},
      {"inputs: [{required: 'true'}]", nullptr, ""},
      {"name: [a]", nullptr, "[json.exception.type_error.302] type must be string, but is array"},
      {"name: {a: b}", nullptr, ""},
      {"labels: a", nullptr, ""},
      {"labels: [[a]]", nullptr, ""},
      {"resources: 2C", nullptr, ""},
      {"inputs: {name: a}", nullptr, ""},
      {"- name: a", nullptr, "[json.exception.type_error.302] type must be object, but is array"},
      {"just text", nullptr, ""},
      {"- app", "app", ""},
      {"app: [name]", "app", ""},
      {"name: [a", nullptr, ""},
      {"name: a\n  bad: indentation\n", nullptr, ""},
      {"? [a, b]\n: c\n", nullptr, ""},
      // Aliases that refer to themselves or expand without bound.
      {"&a [*a]", nullptr, ""},
      {"a: &a [x, x, x, x, x, x, x, x, x, x]\n"
       "b: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\n"
       "c: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b]\n"
       "d: &d [*c, *c, *c, *c, *c, *c, *c, *c, *c, *c]\n"
       "e: &e [*d, *d, *d, *d, *d, *d, *d, *d, *d, *d]\n"
       "f: &f [*e, *e, *e, *e, *e, *e, *e, *e, *e, *e]\n"
       "g: &g [*f, *f, *f, *f, *f, *f, *f, *f, *f, *f]\n",
       nullptr, "the document holds more than 1000000 values"},
  };
  for (const Failure& c : cases) {
    try {
      if (c.wrapper) {
        parseDefinition<Definition>(c.yaml, c.wrapper);
      } else {
        parseDefinition<Definition>(c.yaml);
      }
      // ADD_FAILURE records the miss and lets the loop continue, so one case that fails to throw
      // does not hide the results of the later ones.
      ADD_FAILURE() << "no failure for: " << c.yaml;
    } catch (const DefinitionError& e) {
      // Every case, whether YAML syntax or a type mismatch, must report the Decode stage with a
      // non-empty message. The exact text is checked only where the case gives one.
      EXPECT_EQ(e.stage(), DefinitionError::Stage::Decode) << c.yaml;
      EXPECT_NE(std::string(e.what()), "") << c.yaml;
      if (!c.message.empty()) {
        EXPECT_EQ(e.what(), c.message) << c.yaml;
      }
    }
  }
}

TEST(ParseDefinition, YamlErrorsTellWhere) {
  try {
    parseDefinition<Definition>("name: a\ninputs: [x\n");
    FAIL() << "expected DefinitionError";
  } catch (const DefinitionError& e) {
    // rfind with start position 0 can match only at the very beginning, so this checks that the
    // message begins with "line ".
    EXPECT_EQ(std::string(e.what()).rfind("line ", 0), 0u) << e.what();
  }
}

// Keys that reading ignores, told with their place: nested records and lists of records are
// walked, keys match as reading matches them, free text under a known key is not looked into.
TEST(UnknownKeys, AreToldWithTheirLineAndColumn) {
  // Each entry found reads "line:column: path", both counted from 1. The path joins record keys
  // with dots and list positions with [index], and keeps the casing written in the YAML, as in
  // "App.versoin".
  const struct {
    std::string yaml;
    std::optional<std::string_view> wrapper;
    std::vector<std::string> found;
  } cases[] = {
      {"name: a\nNAME: b\nversion: 1\n", std::nullopt, {}},
      {"name: a\ncomands: [x]\n", std::nullopt, {"2:1: comands"}},
      {"resources:\n  cpu: 1\n  gpus: 2\n", std::nullopt, {"3:3: resources.gpus"}},
      {"inputs:\n- name: r\n  requird: true\n- name: s\n  vals: [1]\n",
       std::nullopt,
       {"3:3: inputs[0].requird", "5:3: inputs[1].vals"}},
      {"labels:\n  odd: mapping\nname: a\n", std::nullopt, {}},
      {"app:\n  name: a\n  nmae: b\nother: 1\n", "app", {"3:3: app.nmae"}},
      {"App:\n  versoin: 2\n", "app", {"2:3: App.versoin"}},
      {"[not, a, mapping", std::nullopt, {}},
  };
  // The cases also pin what is not reported. Case variants of known keys are not, nor is a mapping
  // placed where a list of text is expected. YAML that does not parse gives an empty list rather
  // than an error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    EXPECT_EQ(unknownKeys(c.yaml, keySchema<Definition>(), c.wrapper), c.found);
  }
}

class ReadDefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing, or deleting, each other's files.
    folder_ =
        std::filesystem::temp_directory_path() / ("plyx-definition-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  // remove_all takes away the folder and every file the test wrote, so each test starts from an
  // empty folder.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned. Binary mode writes the bytes unchanged.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(ReadDefinitionTest, ReadsTheFileThenDecodesIt) {
  const std::string path = write("app.yaml", "app:\n  name: tool\n  version: 2.0\n");
  // The wrapped file shows the same scalar rule as parsing a string: "2.0" becomes "2".
  EXPECT_EQ(readDefinition<Definition>(path, "app"), (Definition{.Name = "tool", .Version = "2"}));
  EXPECT_EQ(readDefinition<Definition>(write("plain.yaml", "name: tool\n")),
            Definition{.Name = "tool"});
}

// A missing file and a folder given as the path both fail at the Read stage, and the message for
// the missing file names its path. Content that reads but does not fit fails at the Decode stage
// instead.
TEST_F(ReadDefinitionTest, ReadingAndDecodingFailApart) {
  const std::string missing = (folder_ / "missing.yaml").string();
  try {
    readDefinition<Definition>(missing, "app");
    FAIL() << "expected DefinitionError";
  } catch (const DefinitionError& e) {
    EXPECT_EQ(e.stage(), DefinitionError::Stage::Read);
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  try {
    readDefinition<Definition>(folder_.string());
    FAIL() << "expected DefinitionError";
  } catch (const DefinitionError& e) {
    EXPECT_EQ(e.stage(), DefinitionError::Stage::Read) << e.what();
  }
  try {
    readDefinition<Definition>(write("bad.yaml", "app: {retries: many}\n"), "app");
    FAIL() << "expected DefinitionError";
  } catch (const DefinitionError& e) {
    EXPECT_EQ(e.stage(), DefinitionError::Stage::Decode);
  }
}

}  // namespace
}  // namespace plyx::platform
