// Commands that change the platform, as scripts use them: the platform's answer in the forms
// for scripts (--output, --jq), the requests a dry run shows instead of sending, and the paged
// lists read whole (--all).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "emulator/fault_injector.h"
#include "job_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class ChangeOutputTest : public JobCommandsTest {
 protected:
  void SetUp() override {
    JobCommandsTest::SetUp();
    std::vector<json> jobs;
    for (int n = 1; n <= 13; ++n)
      jobs.push_back(job("job-" + std::to_string(n), "run-" + std::to_string(n)));
    seedJobs(jobs);
  }

  /// Every request that would have changed the platform.
  std::vector<emulator::RecordedRequest> changes() const {
    std::vector<emulator::RecordedRequest> all;
    for (const auto& r : platform->requests()) {
      if (r.method != "GET" && r.path != "/v3/auth/tokens") all.push_back(r);
    }
    return all;
  }

  std::string url(const std::string& path) const { return platform->address() + path; }
};

// One change per family: the platform's answer instead of the usual text, in each form; the
// change is sent once.
TEST_F(ChangeOutputTest, ChangesAnswerWithThePlatformsAnswer) {
  // The label as the platform keeps it (its times are the emulator's clock), in the YAML form:
  // keys in byte order, times quoted so that no reader takes them for dates.
  const auto labelYaml = [&](const std::string& name) {
    const auto labels = plyx::util::parseJson(run({"get", "label", "-o", "json"}).out)["labels"];
    for (const auto& label : labels) {
      if (label["name"] != name) continue;
      return "create_time: \"" + label["create_time"].get<std::string>() +
             "\"\ncreator: alice\ndescription: \"\"\nid: " + label["id"].get<std::string>() +
             "\nname: " + name + "\nstatus: ACTIVE\nupdate_time: \"" +
             label["update_time"].get<std::string>() + "\"\n";
    }
    return std::string("no label ") + name;
  };
  struct Case {
    std::vector<std::string> args;
    std::function<std::string()> out;
  };
  const auto text = [](std::string out) { return [out] { return out; }; };
  const Case cases[] = {
      {{"create", "label", "gpu", "--jq", ".name"}, text("gpu\n")},
      {{"create", "label", "fpga", "-o", "yaml"}, [&] { return labelYaml("fpga"); }},
      {{"cancel", "job", "job-1", "--output", "json"}, text("{}\n")},
      {{"retry", "job", "job-2", "--jq", "."}, text("{}\n")},
      {{"create", "project", "assembly", "-n", "bkt-1", "--jq", ".id | type"}, text("string\n")},
      {{"delete", "job", "job-3", "--jq", "."}, text("{}\n")},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(changes(), SizeIs(1));
    EXPECT_EQ(result.out, c.out());
    EXPECT_THAT(result.out, Not(HasSubstr("success")));
  });
  const auto yaml = run({"create", "label", "tpu", "-o", "yaml"});
  EXPECT_THAT(yaml.out, HasSubstr("name: tpu\n"));
  // Two changes (the project is made inactive, then deleted): their answers in order.
  platform->clearRequests();
  const auto twice =
      run({"delete", "project", "genomics", "--jq", "length"}, {.input = "genomics\n"});
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, "2\n");
  EXPECT_THAT(changes(), SizeIs(2));
}

// The forms for scripts of a change's answer and of a list read whole keep every number as the
// platform wrote it: no trailing zero dropped, no exponent rewritten, no integer rounded.
TEST_F(ChangeOutputTest, NumbersStayAsThePlatformWroteThem) {
  const auto answer = [](const std::string& method, const std::string& path, int status,
                         const std::string& body) {
    emulator::Fault fault;
    fault.method = method;
    fault.pathPattern = path;
    fault.status = status;
    fault.body = body;
    fault.times = 1;
    return fault;
  };
  const std::string numbers =
      R"("cost":1.50,"weight":1e3,"big":123456789012345678901234,"low":-9223372036854775809)";
  platform->addFault(answer("POST", ".*/labels", 201, R"({"id":"label-9",)" + numbers + "}"));
  const auto created = run({"create", "label", "gpu", "-o", "json"});
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out,
            "{\n  \"id\": \"label-9\",\n  \"cost\": 1.50,\n  \"weight\": 1e3,\n"
            "  \"big\": 123456789012345678901234,\n  \"low\": -9223372036854775809\n}\n");

  platform->addFault(answer("GET", jobsPath, 200,
                            R"({"jobs":[{"id":"j-1",)" + numbers +
                                R"(},{"id":"j-2","cost":0.10}],)"
                                R"("count":3,"at":2.0E+1})"));
  platform->addFault(
      answer("GET", jobsPath, 200, R"({"jobs":[{"id":"j-3","cost":1.0}],"count":3})"));
  const auto all = run({"get", "job", "--all", "-l", "2", "--output", "json"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out,
            "{\n  \"jobs\": [\n    {\n      \"id\": \"j-1\",\n      \"cost\": 1.50,\n"
            "      \"weight\": 1e3,\n      \"big\": 123456789012345678901234,\n"
            "      \"low\": -9223372036854775809\n    },\n    {\n      \"id\": \"j-2\",\n"
            "      \"cost\": 0.10\n    },\n    {\n      \"id\": \"j-3\",\n"
            "      \"cost\": 1.0\n    }\n  ],\n  \"count\": 3,\n  \"at\": 2.0E+1\n}\n");
}

TEST_F(ChangeOutputTest, ADryRunShowsTheChangesAndSendsNone) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const std::string jobs = "/v1/" + std::string(kPlatformId) + "/kestrune-projects/p-1/jobs";
  const Case cases[] = {
      {{"create", "label", "gpu", "-d", "GPU nodes", "--dry-run"},
       R"({"method":"POST","url":")" + url("/v1/test-platform/system/labels") +
           R"(","body":{"name":"gpu","description":"GPU nodes"}})" + "\n",
       ""},
      {{"cancel", "job", "job-1", "-f", "--dry-run"},
       R"({"method":"POST","url":")" + url(jobs + "/job-1/terminate") +
           R"(","body":{"force":true}})" + "\n",
       ""},
      {{"delete", "job", "job-1", "--dry-run"},
       R"({"method":"DELETE","url":")" + url(jobs + "/job-1") + R"(","body":null})" + "\n",
       ""},
      // Two changes, the second one not needing the first one's answer; the typed
      // confirmation a real run asks for is only named.
      {{"delete", "project", "genomics", "--dry-run"},
       R"({"method":"PUT","url":")" + url("/v1/test-platform/kestrune-projects/p-1") +
           R"(","body":{"status":"INACTIVE"}})" + "\n" + R"({"method":"DELETE","url":")" +
           url("/v1/test-platform/kestrune-projects/p-1") + R"(","body":null})" + "\n",
       "dry run: a real run would ask to type the project name to confirm the deletion\n"},
  };
  // No standard input: a dry run asks nothing.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(changes(), IsEmpty());
  });
  EXPECT_EQ(jobStatus("job-1"), "Running");

  const auto both = run({"create", "label", "gpu", "--dry-run", "-o", "json"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err,
            "Error: --dry-run prints the requests; it cannot be used with --output or --jq\n");
}

// A dry run also tells the keys of a definition file that nothing reads; a real run keeps
// quiet about them.
TEST_F(ChangeOutputTest, ADryRunTellsTheKeysOfADefinitionThatNothingReads) {
  const std::string path = file("app.yaml",
                                "app:\n  name: a\n  version: v1\n  comands: [run]\n  resources:\n"
                                "    cpus: 2\n");
  const auto shown = run({"create", "app", path, "--dry-run"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.out, testing::StartsWith(R"({"method":"POST","url":")"));
  EXPECT_EQ(shown.err,
            path + ":4:3: \"app.comands\" is a key no definition declares; it is not read\n" +
                path +
                ":6:5: \"app.resources.cpus\" is a key no definition declares; it is not "
                "read\n");
  EXPECT_THAT(changes(), IsEmpty());
  const auto created = run({"create", "app", path});
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.err, "");
}

TEST_F(ChangeOutputTest, AllReadsEveryPageAndTheTableSaysWhenItShowsPart) {
  inProcess.errIsTerminal = true;
  const auto first = run({"get", "job"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "showing 10 of 13; --all for every page\n");

  platform->clearRequests();
  const auto all = run({"get", "job", "--all", "-l", "5"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err, "");
  for (int n = 1; n <= 13; ++n) EXPECT_THAT(all.out, HasSubstr("run-" + std::to_string(n) + " "));
  std::vector<std::string> queries;
  for (const auto& r : requestsTo("GET", jobsPath)) queries.push_back(r.query);
  EXPECT_THAT(queries, ElementsAre("limit=5&offset=0", "limit=5&offset=5", "limit=5&offset=10"));

  const auto listed =
      plyx::util::parseJson(run({"get", "job", "--all", "-l", "4", "--output", "json"}).out);
  EXPECT_EQ(listed["count"], 13);
  ASSERT_THAT(listed["jobs"], SizeIs(13));
  for (int n = 0; n < 13; ++n)
    EXPECT_EQ(listed["jobs"][n]["name"], "run-" + std::to_string(13 - n));  // newest first
  EXPECT_EQ(run({"get", "job", "--all", "--jq", ".jobs | length"}).out, "13\n");
  inProcess.errIsTerminal = false;
  EXPECT_EQ(run({"get", "job"}).err, "");
}

// A platform whose list cannot be read whole: one that sends the same rows whatever the
// offset, with a count that grows on every page. The reading stops at the page that brings
// nothing new, shows each row once and says the list changed; what was read is the answer.
TEST_F(ChangeOutputTest, AllEndsOnAListThatChangesWhileItIsRead) {
  for (const char* action : {"ignore_offset", "raise_count"}) {
    emulator::Fault fault;
    fault.method = "GET";
    fault.pathPattern = jobsPath;
    fault.action = std::string(action) == "ignore_offset" ? emulator::FaultAction::IgnoreOffset
                                                          : emulator::FaultAction::RaiseCount;
    fault.countStep = 5;
    platform->addFault(fault);
  }
  const std::string warning =
      "Warning: the list changed while it was read; the 5 rows read are shown, each once\n";
  // On a terminal too: no "showing 5 of ..." remark that would send the user to --all.
  inProcess.errIsTerminal = true;
  const auto table = run({"get", "job", "--all", "-l", "5"});
  inProcess.errIsTerminal = false;
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, warning);
  EXPECT_THAT(requestsTo("GET", jobsPath), SizeIs(2));
  for (int n = 9; n <= 13; ++n) {
    EXPECT_THAT(table.out, HasSubstr("run-" + std::to_string(n) + " "));
  }
  EXPECT_THAT(table.out, Not(HasSubstr("run-8 ")));
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 6);  // a header and 5 rows

  platform->clearRequests();
  const auto asJson = run({"get", "job", "--all", "-l", "5", "--output", "json"});
  EXPECT_EQ(asJson.status, 0) << asJson.err;
  EXPECT_EQ(asJson.err, warning);
  EXPECT_THAT(requestsTo("GET", jobsPath), SizeIs(2));
  const auto listed = plyx::util::parseJson(asJson.out);
  std::vector<std::string> names;
  for (const auto& job : listed["jobs"]) names.push_back(job["name"]);
  EXPECT_THAT(names, ElementsAre("run-13", "run-12", "run-11", "run-10", "run-9"));
}

}  // namespace
}  // namespace plyx::test
