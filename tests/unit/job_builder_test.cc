// buildJob: the job `create job` submits, made from a job file (the workflow path reads the
// platform and is covered by the command tests), the refusals of files and references, and
// the flags laid over the job.
#include "platform/job/job_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config/user_config.h"
#include "net/http_client.h"
#include "platform/record.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "support/process.h"
#include "util/json_text.h"

namespace plyx::platform {
namespace {

using ::testing::StartsWith;

// A job file with every key a job takes from it.
constexpr const char* kBuilderJobFile = R"(job:
  job_id: ignored
  name: from-file
  description: a file job
  priority: 5
  timeout: 100
  output_dir: /file/out
  workflow_id: wf-7
  io_acc_id: auto_schedule
  labels: [x]
  tasks:
    - task_name: app-1
      inputs:
        - name: reads
          values: [p:/r]
    - task_name: app-2
      io_acc_type: YRK
other: {ignored: true}
)";

// Gives each test a temporary folder for job files and a context with its own settings, HTTP
// client and string streams, so buildJob reads only files written here.
class JobBuilderTest : public ::testing::Test {
 protected:
  // Writes text in binary mode, so line ends stay as given, and returns the full path; writing the
  // same name again overwrites the file, as the refusal cases do with refused.yaml.
  std::string file(const std::string& name, const std::string& text) const {
    const std::string path = (std::filesystem::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  /// The job as the create request sends it.
  nlohmann::json built(const JobFlags& flags) {
    // Encoding the built job and reading its text back compares the JSON the request would carry,
    // empty strings and nulls included, rather than the C++ fields.
    return plyx::util::parseJson(encodeRecord(buildJob(context, flags)).dump());
  }

  /// The message buildJob ends the command with, "" when it did not.
  std::string refusal(const JobFlags& flags) {
    // Both ways a bad job can end become one string: an exit request gives its message and must
    // have status 1, and a flag error gets a usage: prefix, so the cases can tell the two apart.
    try {
      buildJob(context, flags);
    } catch (const runtime::ExitRequest& e) {
      EXPECT_EQ(e.status(), 1);
      return e.text();
    } catch (const JobFlagError& e) {
      return std::string("usage: ") + e.what();
    }
    return "";
  }

  test::TempDir folder;
  config::UserConfig settings;
  net::HttpClient http{net::HttpClientOptions{}};
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  // context holds references to the members above it, which exist first because members are built
  // in declaration order; declared earlier, it would bind to members not yet constructed.
  runtime::Context context{.settings = settings, .http = http, .in = in, .out = out, .err = err};
};

// The file's job_id is dropped, workflow_id becomes tool_id with tool_type workflow, and
// auto_schedule becomes the all-F instance. Unset resources come out as empty strings, absent
// inputs and node labels as null, and the top-level other key is ignored.
TEST_F(JobBuilderTest, AJobFileIsSentAsWritten) {
  EXPECT_EQ(built({.yaml = file("job.yaml", kBuilderJobFile)}), plyx::util::parseJson(R"({
    "job_id": "", "name": "from-file", "description": "a file job", "priority": 5,
    "timeout": 100, "output_dir": "/file/out", "tool_id": "wf-7", "tool_name": "",
    "tool_version": "", "tool_type": "workflow",
    "io_acc_id": "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
    "tasks": [
      {"task_name": "app-1", "inputs": [{"name": "reads", "values": ["p:/r"]}],
       "resources": {"cpu": "", "memory": "", "gpu_type": "", "gpu": ""}, "io_acc_type": ""},
      {"task_name": "app-2", "inputs": null,
       "resources": {"cpu": "", "memory": "", "gpu_type": "", "gpu": ""}, "io_acc_type": "YRK"}],
    "node_labels": null, "labels": ["x"]})"));
}

TEST_F(JobBuilderTest, FlagsAreLaidOverTheJob) {
  // Once names are normalised, only APP_1.reads matches an input of the file's first task; absent
  // matches none, so the expected job gains nothing from it.
  const std::string inputs = file("inputs.json", R"({"APP_1": {"reads": "x;y", "absent": "z"}})");
  struct Case {
    const char* name;
    JobFlags flags;
    nlohmann::json changes;  // merged into the job the file alone makes
  };
  // Input texts split items at ;; and values at ;, so App_1.reads=a;b;;nope.x=1 gives reads the
  // values a and b, and nope names no task. The acceleration map is backquoted task:type pairs
  // ending in ;. Typed numbers replace the file's 5 and 100 even when they equal the defaults.
  const Case cases[] = {
      {"empty texts leave the file's values",
       {.name = "", .description = "", .outputDir = "", .nodeLabels = "", .ioAccTasks = ""},
       nlohmann::json::object()},
      {"texts typed out replace them",
       {.name = "n", .description = "d", .outputDir = "/o"},
       {{"name", "n"}, {"description", "d"}, {"output_dir", "/o"}}},
      {"numbers typed out win, also the defaults",
       {.priority = 0, .timeout = 1440},
       {{"priority", 0}, {"timeout", 1440}}},
      {"an acceleration word is sent as its instance",
       {.ioAccId = "local_disk"},
       {{"io_acc_id", "00000000-0000-0000-0000-000000000000"}}},
      {"an acceleration id is sent as typed", {.ioAccId = "acc-1"}, {{"io_acc_id", "acc-1"}}},
      {"an empty acceleration id keeps the file's word",
       {.ioAccId = ""},
       {{"io_acc_id", "auto_schedule"}}},
      {"a node label is added", {.nodeLabels = "health.l1"}, {{"node_labels", {"health.l1"}}}},
      {"input values replace those of existing inputs",
       {.input = "App_1.reads=a;b;;nope.x=1"},
       {{"tasks",
         {{{"task_name", "app-1"}, {"inputs", {{{"name", "reads"}, {"values", {"a", "b"}}}}}}}}}},
      {"so do those of an input file",
       {.inputFile = inputs},
       {{"tasks",
         {{{"task_name", "app-1"}, {"inputs", {{{"name", "reads"}, {"values", {"x", "y"}}}}}}}}}},
      {"tasks get their acceleration type",
       {.ioAccTasks = "`app-1:ZAV`;`nope:YRK`;"},
       {{"tasks", {{{"task_name", "app-1"}, {"io_acc_type", "ZAV"}}}}}},
  };
  // The job the file alone builds is the baseline that each case's changes are merged into.
  const std::string path = file("job.yaml", kBuilderJobFile);
  const nlohmann::json asWritten = built({.yaml = path});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobFlags flags = c.flags;
    flags.yaml = path;
    nlohmann::json expected = asWritten;
    // Top-level keys replace the baseline value outright; for example, node_labels goes from null
    // to [health.l1], while a tasks entry patches members of the first task one by one.
    for (const auto& [key, value] : c.changes.items()) {
      if (key != "tasks") {
        expected[key] = value;
        continue;
      }
      // Only the first task changes; its other members stay.
      for (const auto& [member, changed] : value[0].items()) expected["tasks"][0][member] = changed;
    }
    EXPECT_EQ(built(flags), expected);
  }
}

TEST_F(JobBuilderTest, FilesReferencesAndOverridesItCannotUseAreRefused) {
  struct Case {
    const char* name;
    std::string text;  // the job file
    JobFlags flags;
    std::string refusal;  // "PATH" stands for the file's path
  };
  // file0 is the smallest job file that builds, so the cases using it fail only on their flags.
  const std::string file0 = "job:\n  workflow_id: w\n";
  const Case cases[] = {
      {"a file for an app",
       "job:\n  app_id: a\n  workflow_id: w\n",
       {},
       "Error: only support submit job with workflow id this version\n"},
      {"a file without a workflow",
       "job:\n  name: n\n",
       {},
       "Error: only support submit job with app id or workflow id\n"},
      {"a file without a job",
       "other: {}\n",
       {},
       "Error: only support submit job with app id or workflow id\n"},
      {"a list", "- a\n", {}, "Error: job Unmarshal  PATH failed the document is not a mapping\n"},
      {"a key that is no mapping",
       "job:\n  workflow_id: w\nversion: 2\n",
       {},
       "Error: job Unmarshal  PATH failed the value of version is not a mapping\n"},
      {"a value of the wrong type",
       "job:\n  workflow_id: w\n  priority: high\n",
       {},
       "Error: job Unmarshal  PATH failed "},
      {"a malformed input",
       file0,
       {.input = "t.i=v;;"},
       "Error: invalid parameter input (t.i=v;;) for the submit job command \n"},
      {"an input file that is not an object",
       file0,
       {.inputFile = file("list.json", "[1]")},
       "Error: job read flag --ipf Unmarshal json failed [json.exception.type_error.302] type "
       "must be object, but is array\n"},
      {"no input file",
       file0,
       {.inputFile = folder.path() + "/absent.json"},
       "Error: check create job flags --ipf failed, validate filepath " + folder.path() +
           "/absent.json No such file or directory\n"},
      {"a malformed acceleration map",
       file0,
       {.ioAccTasks = "app-1:ZAV"},
       "Error: invalid input format:app-1:ZAV\n"},
      // A workflow reference of another shape is refused before any request.
      {"four parts",
       "",
       {.workflow = "a:b:c:d", .name = "x"},
       "usage: failed to check flags when creating a job based on a workflow a:b:c:d"},
      {"five parts",
       "",
       {.workflow = "a::b::c", .name = "x"},
       "usage: failed to check flags when creating a job based on a workflow a::b::c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobFlags flags = c.flags;
    std::string expected = c.refusal;
    // Workflow cases build from the reference alone, so no file is written. Every other case
    // writes its text to refused.yaml and puts that path where PATH stands.
    if (flags.workflow.empty()) {
      flags.yaml = file("refused.yaml", c.text);
      if (const auto at = expected.find("PATH"); at != std::string::npos) {
        expected.replace(at, 4, flags.yaml);
      }
    }
    // Only the start of the refusal is compared, so the wrong-type case need not spell out the
    // parser's own wording after failed.
    EXPECT_THAT(refusal(flags), StartsWith(expected));
  }
  // A job file that does not exist is refused while it is being read, before any of its content is
  // checked.
  EXPECT_THAT(refusal({.yaml = folder.path() + "/absent.yaml"}),
              StartsWith("Error: read file  " + folder.path() + "/absent.yaml failed "));
}

}  // namespace
}  // namespace plyx::platform
