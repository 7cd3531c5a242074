// --output and --jq on the read commands of workflows, jobs, tasks, notebooks, archives,
// data jobs and images: each form prints the same records, the table form stays as it was,
// and the forms of their own (get job -d, the job YAML) are what the table form prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <sstream>

#include "platform_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Above 2^53: a value that passed through a double would come out changed.
constexpr const char* kBigSize = "9007199254740993";

// Seeds one set of records per family. The big integer sits in a job's priority and an archive's
// size, to check that each output form keeps it exact.
class FamilyOutputTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    auto document = platform->state().seed();
    // Two workflows with different labels, so --label rna leaves only wf-2; only wf-1 has a
    // timeout, read back by its own get.
    document["workflows"] = {{{"id", "wf-1"},
                              {"project_id", "p-1"},
                              {"name", "align"},
                              {"version", "1.0.0"},
                              {"labels", {"dna"}},
                              {"timeout", 600},
                              {"source_project_name", ""},
                              {"create_time", "2024-03-05T06:07:08Z"},
                              {"update_time", "2024-03-05T06:07:08Z"},
                              {"tasks", json::array()}},
                             {{"id", "wf-2"},
                              {"project_id", "p-1"},
                              {"name", "call"},
                              {"version", "2"},
                              {"labels", {"rna"}},
                              {"source_project_name", ""},
                              {"tasks", json::array()}}};
    // Job-1's runtime: events are read by get job -e, instance events and pods are keyed by
    // instance name and read by get task -n inst-1, with or without -e.
    json runtime = {{"events",
                     {{{"action_name", "create"},
                       {"message", "created"},
                       {"create_time", "2024-05-06T07:08:09Z"}}}},
                    {"instance_events",
                     {{"inst-1", {{{"reason", "Pulled"}, {"message", "pulled"}, {"count", 2}}}}}},
                    {"pods", {{"inst-1", {{"kind", "Pod"}, {"spec", {{"node", "n1"}}}}}}}};
    // Parsed from text, so the priority is held as an exact integer and never passes through a
    // double.
    document["jobs"] = {job("job-1", "first", plyx::util::parseJson(kBigSize), runtime),
                        job("job-2", "second", 5, json::object())};
    document["notebooks"] = {{{"id", "nb-1"},
                              {"project_id", "p-1"},
                              {"name", "lab"},
                              {"status", "RUNNING"},
                              {"url", "https://nb.invalid/"},
                              {"create_time", "2024-03-01T08:00:00Z"},
                              {"update_time", "2024-03-01T08:00:00Z"},
                              {"emulator_token", "t"}}};
    // The archive's size is the same big integer, read back from the list form at /backups/0/size.
    document["backups"] = {{{"id", "a1"},
                            {"project_id", "p-1"},
                            {"name", "n-a1"},
                            {"type", "BACKUP"},
                            {"region", "r1"},
                            {"paths", {"data/x"}},
                            {"start_time", "2024-01-01T00:00:00Z"},
                            {"end_time", "2024-01-02T00:00:00Z"},
                            {"archive_days", 7},
                            {"size", plyx::util::parseJson(kBigSize)},
                            {"description", ""},
                            {"operator_name", "alice"},
                            {"storage_type", "COLD"}}};
    // The case with -g reads this checkpoint's message back at /logs/0/message.
    document["data_jobs"] = {
        {{"id", "dj-1"},
         {"project_id", "p-1"},
         {"name", "copy"},
         {"type", "IMPORT"},
         {"status", "SUCCESS"},
         {"creator", "alice"},
         {"create_time", "2024-03-01T10:00:00Z"},
         {"end_time", "2024-03-01T11:30:05Z"},
         {"emulator_checkpoints",
          {{{"source", "s"}, {"timestamp", "2024-03-01T10:00:01Z"}, {"message", "started"}}}}}};
    // One image with one tag of 1536 bytes; docker images --name returns the tag list, where
    // /tags/0/size is 1536.
    document["images"] = {{{"id", "img-1"},
                           {"project_id", "p-1"},
                           {"name", "bwa"},
                           {"type", "APP"},
                           {"source_project_name", "genomics"},
                           {"chip_type", "X86"},
                           {"create_time", "2024-05-06T07:08:09Z"},
                           {"update_time", "2024-05-06T07:08:09Z"},
                           {"tags",
                            {{{"tag", "v1"},
                              {"size", 1536},
                              {"create_time", "2024-05-06T07:08:09Z"},
                              {"update_time", "2024-05-06T08:08:09Z"}}}}}};
    // Reset and clear run together, so each test sees only requests from its own runs.
    platform->state().reset(document);
    platform->clearRequests();
  }

  // priority is a json so a job can carry either a plain number or the parsed big integer
  // unchanged.
  static json job(const std::string& id, const std::string& name, const json& priority,
                  const json& runtime) {
    return {{"id", id},
            {"project_id", "p-1"},
            {"user_name", "alice"},
            {"name", name},
            {"description", ""},
            {"priority", priority},
            {"labels", nullptr},
            {"timeout", 1440},
            {"output_dir", "/out/" + name},
            {"status", "Succeeded"},
            {"create_time", "2024-05-06T07:08:09Z"},
            {"finish_time", ""},
            {"tool_info",
             {{"tool_id", "wf-1"},
              {"tool_name", "align"},
              {"tool_version", "1.0.0"},
              {"tool_type", "workflow"}}},
            {"io_acc_info", json::object()},
            {"runtime", runtime}};
  }

  // Follows a JSON-pointer-like path through YAML. For "/jobs/1/name", the tokens jobs, 1 and name
  // are applied in turn, and the 1 indexes a sequence. The scalar is returned as text, so the big
  // integer compares digit for digit.
  static std::string yamlAt(const std::string& yaml, const std::string& pointer) {
    YAML::Node node = YAML::Load(yaml);
    std::stringstream path(pointer.substr(1));
    for (std::string token; std::getline(path, token, '/');) {
      node = node.IsSequence() ? node[std::stoul(token)] : node[token];
    }
    return node.as<std::string>();
  }

  // String values come back bare and other values dumped. For example, a timeout of 600 gives
  // "600", and the big integer gives its exact digits when it was parsed as an integer.
  static std::string jsonAt(const std::string& text, const std::string& pointer) {
    const auto value = plyx::util::parseJson(text).at(json::json_pointer(pointer));
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
};

TEST_F(FamilyOutputTest, EveryFormatPrintsTheSameRecordsAndTheTableStaysAsItWas) {
  struct Case {
    std::vector<std::string> args;
    std::string pointer;
    std::string expected;
  };
  // Each case is a read command, a path into its JSON or YAML answer, and the text expected there.
  // The cases cover list and single forms of every family.
  const Case cases[] = {
      {{"get", "workflow"}, "/workflows/1/name", "call"},
      {{"get", "workflow", "--label", "rna"}, "/workflows/0/id", "wf-2"},
      {{"get", "workflow", "wf-1"}, "/timeout", "600"},
      {{"get", "job"}, "/jobs/1/name", "first"},
      {{"get", "job", "-l", "1", "-o", "1"}, "/jobs/0/id", "job-1"},
      {{"get", "job", "job-1"}, "/priority", kBigSize},
      {{"get", "job", "job-2", "-d"}, "/jobs/0/name", "second"},
      {{"get", "job", "job-1", "-e"}, "/events/0/action_name", "create"},
      {{"get", "task", "t1", "-j", "job-1", "-n", "inst-1", "-e"}, "/events/0/count", "2"},
      {{"get", "task", "t1", "-j", "job-1", "-n", "inst-1"}, "/spec/node", "n1"},
      {{"get", "notebook"}, "/notebooks/0/name", "lab"},
      {{"get", "notebook", "nb-1"}, "/name", "lab"},
      {{"get", "archive"}, "/backups/0/size", kBigSize},
      {{"get", "archive", "a1"}, "/archive_days", "7"},
      {{"get", "data-job"}, "/data_jobs/0/name", "copy"},
      {{"get", "data-job", "dj-1"}, "/status", "SUCCESS"},
      {{"get", "data-job", "dj-1", "-g"}, "/logs/0/message", "started"},
      {{"docker", "images"}, "/images/0/name", "bwa"},
      {{"docker", "images", "--name", "bwa"}, "/tags/0/size", "1536"},
  };
  // The callback's table is the result of the case's arguments with no output flag, which is the
  // baseline every other form is compared to.
  runCases(cases, [&](const Case& c, const RunResult& table) {
    ASSERT_EQ(table.status, 0) << table.err;
    // Runs the case's own arguments with the given flags appended.
    auto with = [&](std::vector<std::string> extra) {
      auto args = c.args;
      args.insert(args.end(), extra.begin(), extra.end());
      return run(args);
    };
    // An explicit --output table must print exactly what the default printed.
    const auto explicitTable = with({"--output", "table"});
    EXPECT_EQ(explicitTable.status, 0);
    EXPECT_EQ(explicitTable.out, table.out);
    const auto asJson = with({"--output", "json"});
    ASSERT_EQ(asJson.status, 0) << asJson.err;
    EXPECT_EQ(jsonAt(asJson.out, c.pointer), c.expected);
    EXPECT_EQ(asJson.err, "");
    // Uses the --output=value spelling, so both flag syntaxes are exercised.
    const auto yaml = with({"--output=yaml"});
    ASSERT_EQ(yaml.status, 0) << yaml.err;
    EXPECT_EQ(yamlAt(yaml.out, c.pointer), c.expected);
    // Turns the pointer into a jq path. For "/jobs/1/name", the parts give ".jobs", "[1]" and
    // ".name". The leading dot is dropped and one is put back, giving ".jobs[1].name"; "/priority"
    // gives ".priority".
    const auto jq = with({"--jq", c.pointer == "/" ? "." : "." + [&] {
                            std::string path;
                            std::stringstream parts(c.pointer.substr(1));
                            for (std::string part; std::getline(parts, part, '/');) {
                              path += std::isdigit(static_cast<unsigned char>(part[0]))
                                          ? "[" + part + "]"
                                          : "." + part;
                            }
                            return path.substr(path[0] == '.' ? 1 : 0);
                          }()});
    ASSERT_EQ(jq.status, 0) << jq.err;
    // libjq reads numbers as doubles: the big integer is the one value it may round.
    if (c.expected != kBigSize) {
      // Expected strings compare bare, so jq must print them as raw text, not as quoted JSON.
      EXPECT_EQ(jq.out, c.expected + "\n");
    }
  });
}

// These two commands keep their own formats even without --output.
TEST_F(FamilyOutputTest, FormsOfTheirOwnStayTheTableForm) {
  // get job -d keeps its tab-indented JSON, get job <id> its definition YAML.
  const auto detail = run({"get", "job", "job-2", "-d"});
  // Tab indentation, with count ahead of jobs.
  EXPECT_THAT(detail.out, HasSubstr("{\n\t\"count\": 1,\n\t\"jobs\": [\n"));
  const auto yaml = run({"get", "job", "job-2"});
  // The YAML definition starts with a top-level job key.
  EXPECT_THAT(yaml.out, HasSubstr("job:\n"));
}

// With no records, the table form prints a sentence but the JSON form still prints a count of 0
// and an empty list.
TEST_F(FamilyOutputTest, EmptyListsAreDataInTheFormsForScripts) {
  // Empties three families on a fresh seed; the fixture's own records are replaced.
  auto document = platform->state().seed();
  document["notebooks"] = json::array();
  document["backups"] = json::array();
  document["data_jobs"] = json::array();
  platform->state().reset(document);
  struct Case {
    std::vector<std::string> args;
    std::string table;
    std::string json;
  };
  const Case cases[] = {
      {{"get", "notebook"},
       "there is no notebook currently!\n",
       "{\n  \"count\": 0,\n  \"notebooks\": []\n}\n"},
      // The platform's answer as it came, members in its order.
      {{"get", "archive"},
       "there is no archive currently!\n",
       "{\n  \"backups\": [],\n  \"count\": 0\n}\n"},
      {{"get", "data-job"},
       "there is no data job currently!\n",
       "{\n  \"count\": 0,\n  \"data_jobs\": []\n}\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& table) {
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, c.table);
    auto args = c.args;
    // The long form: -o is --offset for some lists.
    args.insert(args.end(), {"--output", "json"});
    const auto result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.json);
  });
}

// Each case pairs --output or --jq with a flag that prints something other than records. Each must
// fail before any project request is sent.
TEST_F(FamilyOutputTest, FlagsThatPrintSomethingElseRefuseTheFormsBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"get", "workflow", "-s", "--output", "json"}},
      {{"get", "workflow", "wf-1", "-d", "x", "--jq", "."}},
      {{"get", "job", "-s", "--output", "yaml"}},
      {{"get", "job", "job-1", "-a", "t1", "-g", "x.log", "--output", "json"}},
      {{"get", "job", "job-1", "-a", "t1", "-f", "--jq", "."}},
      {{"get", "job", "job-1", "-a", "t1", "-e", "--output", "json"}},
      {{"get", "task", "t1", "-j", "job-1", "-n", "inst-1", "-y", "-o", "json"}},
      {{"get", "task", "t1", "-j", "job-1", "-n", "inst-1", "-p", "x", "-o", "json"}},
      {{"get", "notebook", "nb-1", "-u", "-o", "json"}},
      {{"get", "data-job", "dj-1", "--file", "x", "--output", "json"}},
  };
  runCases(cases, [&](const Case&, const RunResult& result) {
    // The message ends by naming the conflicting flag, so only its common start is matched.
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err,
                HasSubstr("--output and --jq print records; they cannot be used with --"));
    // No project read went out, so the refusal happens while the arguments are checked.
    EXPECT_TRUE(requestsTo("GET", ".*/kestrune-projects/.*").empty());
  });
}

}  // namespace
}  // namespace plyx::test
