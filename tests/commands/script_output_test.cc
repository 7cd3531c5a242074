// The scripting interface against the platform emulator: --output json|yaml and --jq over
// the records of every read command, the table form unchanged, settings from the
// environment and their precedence, and the --debug trace without any secret in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin_fixture.h"
#include "commands/record_output.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// Above 2^53: a value that passed through a double would come out changed.
constexpr const char* kBigProjectSize = "9007199254740993";

// Builds a label as the platform answers it. Only id and name vary, and description is the empty
// string.
nlohmann::json labelRecord(const std::string& id, const std::string& name) {
  return {{"id", id},
          {"name", name},
          {"description", ""},
          {"status", "ACTIVE"},
          {"creator", "alice"},
          {"create_time", "2024-03-05T06:07:08Z"},
          {"update_time", "2024-03-06T07:08:09Z"}};
}

// Seeds the emulator with values that show any change made on the way out: an integer past 2^53, a
// label name with a space and CJK text, a fractional free_space, two archive configs, a vendor
// logo, and two apps.
class ScriptOutputTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // The seed document is copied, changed and then given back through reset(), so every test
    // starts from the same data.
    auto document = platform->state().seed();
    // The size is parsed from text rather than written as a C++ number, so the exact integer
    // reaches the emulator.
    document["projects"][0]["size"] = plyx::util::parseJson(kBigProjectSize);
    document["labels"] = {labelRecord("label-1", "gpu"), labelRecord("label-2", "大 型")};
    document["archive_configs"] = {{{"region_id", "r1"}, {"current_region", false}},
                                   {{"region_id", "r2"}, {"current_region", true}}};
    document["performance_resources"] = plyx::util::parseJson(R"([
      {"id": "pr-1", "name": "fast", "spec": {"code": "perf.ssd.1", "name": "SSD"},
       "az": "az-1", "space": 100, "free_space": 25.5, "charge_mode": "1", "period_num": 1,
       "job_quota": 10, "create_time": "2024-03-05T06:07:08Z", "status": "available",
       "schedulable": true}])");
    document["performance_statistics"] =
        plyx::util::parseJson(R"([{"id": "pr-1", "name": "fast", "running_job_count": 3}])");
    document["vendor_config"] = {{"name", "acme"}, {"logo", "data:image/png;base64,iVBORw0K"}};
    document["apps"] = {{{"id", "app-1"},
                         {"project_id", "p-1"},
                         {"name", "bwa"},
                         {"version", "1"},
                         {"labels", {"dna"}},
                         {"node_labels", {"health.gpu"}},
                         {"source_project_name", ""}},
                        {{"id", "app-2"},
                         {"project_id", "p-1"},
                         {"name", "gatk"},
                         {"version", "4"},
                         {"labels", {"rna"}},
                         {"source_project_name", ""}}};
    platform->state().reset(document);
    // genomics is made current for the app commands, and the setup's own requests are cleared so
    // tests count only their own.
    makeCurrent("genomics");
    platform->clearRequests();
  }

  /// The scalar at a JSON pointer of a YAML document, as text.
  static std::string yamlAt(const std::string& yaml, const std::string& pointer) {
    // The pointer is split after its leading '/'. Each token indexes a sequence by number or a map
    // by key, so "/apps/1/name" walks to apps, then entry 1, then name. Tokens are used as
    // written, with no escape handling.
    YAML::Node node = YAML::Load(yaml);
    std::stringstream path(pointer.substr(1));
    for (std::string token; std::getline(path, token, '/');) {
      node = node.IsSequence() ? node[std::stoul(token)] : node[token];
    }
    // YAML scalars come back as text, so true gives "true" and 25.5 gives "25.5", the same text
    // jsonAt gives for the JSON form.
    return node.as<std::string>();
  }

  /// The JSON value at `pointer`, written the way the expectations are (strings unquoted).
  static std::string jsonAt(const std::string& json, const std::string& pointer) {
    // at() throws when the pointer is missing, which fails the case. Non-strings are dumped, so 3
    // gives "3" and strings come back unquoted.
    const auto value = plyx::util::parseJson(json).at(nlohmann::json::json_pointer(pointer));
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
};

// One case per family and shape: a list and a detail wherever the family has both. Each
// is run in the three forms; the table form must print what the command prints without
// the flag, byte for byte.
TEST_F(ScriptOutputTest, EveryFormatPrintsTheSameRecordsAndTheTableStaysAsItWas) {
  struct Case {
    std::vector<std::string> args;
    std::string pointer;
    std::string expected;
  };
  // Each pointer picks a value that a conversion could spoil: the big integer, a nested role
  // member, a CJK name with a space, a fraction, a boolean.
  const Case cases[] = {
      {{"get", "project"}, "/projects/0/size", kBigProjectSize},
      {{"get", "project"}, "/count", "5"},
      {{"get", "project", "genomics"}, "/roles/1/users/0/name", "bob"},
      {{"get", "project", "-c"}, "/name", "genomics"},
      {{"get", "app"}, "/apps/1/name", "gatk"},
      {{"get", "app", "--label", "rna"}, "/apps/0/id", "app-2"},
      {{"get", "app", "app-1"}, "/node_labels/0", "gpu"},
      {{"get", "label"}, "/labels/1/name", "大 型"},
      {{"get", "resource", "-t", "performance"}, "/resources/resources/0/free_space", "25.5"},
      {{"get", "resource", "-t", "performance"},
       "/statistics/performance_resources/0/running_job_count",
       "3"},
      {{"get", "vendor-config"}, "/name", "acme"},
      {{"get", "archive-config"}, "/configs/1/current_region", "true"},
  };
  const fs::path logo = fs::path(plyx.home()) / "acme.png";
  int logosWritten = 0;
  // As the comment above the test says, `table` is the command run without any output flag, and
  // the three forms are compared against it.
  runCases(cases, [&](const Case& c, const RunResult& table) {
    // Appends the extra flags to the case's arguments and runs the command.
    auto with = [&](std::vector<std::string> extra) {
      auto args = c.args;
      args.insert(args.end(), extra.begin(), extra.end());
      return run(args);
    };
    ASSERT_EQ(table.status, 0) << table.err;
    const auto explicitTable = with({"-o", "table"});
    EXPECT_EQ(explicitTable.status, 0) << explicitTable.err;
    EXPECT_EQ(explicitTable.out, table.out);
    // Whatever the table forms saved is gone before the forms for scripts run.
    if (fs::remove(logo)) ++logosWritten;
    const auto json = with({"--output", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(jsonAt(json.out, c.pointer), c.expected);
    // Progress text such as "get current app id" must not mix into the JSON on standard output.
    EXPECT_THAT(json.out, Not(HasSubstr("get current app id")));
    const auto yaml = with({"-o=yaml"});
    ASSERT_EQ(yaml.status, 0) << yaml.err;
    EXPECT_EQ(yamlAt(yaml.out, c.pointer), c.expected);
    // The logo was removed after the table runs, so its presence here would mean a JSON or YAML
    // run wrote it.
    EXPECT_FALSE(fs::exists(logo)) << "a form for scripts saved the logo";
  });
  EXPECT_EQ(logosWritten, 1) << "the table form of get vendor-config saves the logo";
}

// The forms for scripts show the platform's answer whole: its keys in their order, members no
// record declares, numbers as written (a 64-bit integer past a double's precision included).
TEST_F(ScriptOutputTest, RecordsAreThePlatformsAnswerWhole) {
  // A 200 answer replaces the emulator's archive configs. It has a key no record declares (next),
  // a null, and an integer past 2^53.
  platform->failRoute("GET", ".*/system/archive-configs", 200,
                      R"({"count":2,"configs":[{"region_id":"r1","current_region":false,)"
                      R"("quota":9007199254740993},{"region_id":"r2","current_region":true}],)"
                      R"("next":null})");
  const auto result = run({"get", "archive-config", "-o", "json"});
  // Two-space indentation with keys in the order sent. The quota comes out as written, not rounded
  // through a double.
  EXPECT_EQ(result.out,
            "{\n  \"count\": 2,\n  \"configs\": [\n    {\n      \"region_id\": \"r1\",\n"
            "      \"current_region\": false,\n      \"quota\": 9007199254740993\n    },\n"
            "    {\n      \"region_id\": \"r2\",\n      \"current_region\": true\n    }\n"
            "  ],\n  \"next\": null\n}\n");
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(run({"get", "archive-config", "-o", "yaml"}).out,
              HasSubstr("  quota: 9007199254740993\n"));
}

TEST_F(ScriptOutputTest, AnEmptyListIsAnEmptyListForScripts) {
  // With no labels, the table form prints a notice, but the JSON form still prints count 0 and an
  // empty array.
  seed("labels", nlohmann::json::array());
  const auto table = run({"get", "label"});
  EXPECT_EQ(table.out, "there is no label currently\n");
  const auto json = run({"get", "label", "-o", "json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "{\n  \"count\": 0,\n  \"labels\": []\n}\n");
}

TEST_F(ScriptOutputTest, JqPrintsEachResultOnItsOwnLineWithRawStrings) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Strings print raw, each result goes on its own line, objects print with two-space indentation,
  // and a filter with no results prints nothing. --jq also works with -o json.
  const Case cases[] = {
      {{"get", "label", "--jq", ".labels[].name"}, "gpu\n大 型\n"},
      {{"get", "label", "--jq", ".count", "-o", "json"}, "2\n"},
      {{"get", "label", "--jq", ".labels[0] | {id, n: [.name]}"},
       "{\n  \"id\": \"label-1\",\n  \"n\": [\n    \"gpu\"\n  ]\n}\n"},
      {{"get", "label", "--jq", ".labels[] | select(.name == \"none\")"}, ""},
      {{"get", "app", "app-1", "--jq", ".name + \":\" + .version"}, "bwa:1\n"},
  };
  runCases(cases, [](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  });
}

TEST_F(ScriptOutputTest, BadJqAndBadFormatsFailBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string errStart;
  };
  const Case cases[] = {
      {{"get", "label", "--jq", ".labels["},
       "Error: invalid jq expression: jq: error: syntax error"},
      {{"get", "label", "--jq", ""}, "Error: the --jq expression is empty\n"},
      {{"get", "label", "--jq", "include \"x\"; ."}, "Error: invalid jq expression: "},
      {{"get", "label", "--jq", ".count", "-o", "yaml"},
       "Error: --jq filters the JSON form; use it alone or with --output json\n"},
      {{"get", "label", "-o", "xml"}, "Error: the output format must be table, json or yaml\n"},
      {{"get", "app", "--sample", "-o", "json"},
       "Error: --output and --jq print records; they cannot be used with --sample\n"},
  };
  // Each bad expression or format is rejected while parsing, so the emulator must have received no
  // request.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, StartsWith(c.errStart));
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
  // A run failure of a good expression is jq's own message, after the fetch.
  const auto failed = run({"get", "label", "--jq", ".count.x"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "Error: jq: error: Cannot index number with string \"x\"\n");
}

// withRecordOutput appends output and jq after the command's own flags. job already uses 'o' for
// offset, so output gets no short form there and the list is offset, output, jq; label keeps -o.
TEST(RecordOutputFlags, OutputTakesTheShortFormOnlyWhereTheCommandHasNoneOfItsOwn) {
  const auto offset = commands::withRecordOutput(
      {.use = "job", .flags = {{.name = "offset", .shorthand = 'o', .help = "offset"}}});
  const auto plain = commands::withRecordOutput({.use = "label"});
  ASSERT_EQ(offset.flags.size(), 3u);
  EXPECT_EQ(offset.flags[1].name, "output");
  EXPECT_EQ(offset.flags[1].shorthand, '\0');
  EXPECT_EQ(plain.flags[0].shorthand, 'o');
  EXPECT_EQ(plain.flags[1].name, "jq");
}

}  // namespace
}  // namespace plyx::test

namespace plyx::test {
namespace {

TEST_F(ScriptOutputTest, HelpTopicsListTheVariablesAndTheExitStatuses) {
  const auto environment = run({"help", "environment"});
  EXPECT_EQ(environment.status, 0);
  for (const char* variable :
       {"PLYX_REGION ", "PLYX_PLATFORM_ID ", "PLYX_ENDPOINT ", "PLYX_IAM_ENDPOINT ", "PLYX_SK ",
        "PLYX_PROJECT ", "PLYX_PROFILE ", "PLYX_DEBUG "}) {
    // The leading newline and two spaces, plus the trailing space, make each name match only as a
    // whole entry, so a name cannot match as a prefix of another.
    EXPECT_THAT(environment.out, HasSubstr(std::string("\n  ") + variable)) << variable;
  }
  const auto codes = run({"help", "exit-codes"});
  EXPECT_EQ(codes.status, 0);
  for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  130  "}) {
    EXPECT_THAT(codes.out, HasSubstr(status)) << status;
  }
  // An unknown topic is named in the error, in quotes.
  EXPECT_EQ(run({"help", "nothing"}).err, "Error: unknown help topic \"nothing\"\n");
}

}  // namespace
}  // namespace plyx::test
