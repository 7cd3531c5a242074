// Workflow definitions turned into requests and downloads, and the names a download may take.
#include "platform/workflow/workflow_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/download_file.h"
#include "platform/record.h"
#include "platform/request_body.h"

namespace plyx::platform {
namespace {

// Builds a task with the fixed name "t" and one CPU, varying only the fields that refer to its
// app.
WorkflowYamlTask taskRunning(const std::string& id, const std::string& name,
                             const std::string& version, const std::string& source) {
  return {.TaskName = "t",
          .AppId = id,
          .AppName = name,
          .AppVersion = version,
          .AppSrcProjectName = source,
          .Resources = {.Cpu = "1C"}};
}

// downloadableWorkflow clears WorkflowId and rewrites each AppId as name::version, adding ::source
// only when a source project is set. An app with no name or version becomes "::".
TEST(WorkflowDownloadForm, NamesEveryAppByNameVersionAndForeignSourceWithoutTheWorkflowId) {
  WorkflowYamlContent read{.WorkflowId = "wf-1", .Name = "w", .Version = "1"};
  read.Tasks = {taskRunning("app-1", "bwa", "1", ""), taskRunning("app-2", "gatk", "4.1", "基因组"),
                taskRunning("app-3", "", "", "")};
  const WorkflowYamlContent file = downloadableWorkflow(read);
  EXPECT_EQ(file.WorkflowId, "");
  ASSERT_TRUE(file.Tasks);
  EXPECT_EQ((*file.Tasks)[0].AppId, "bwa::1");
  EXPECT_EQ((*file.Tasks)[1].AppId, "gatk::4.1::基因组");
  EXPECT_EQ((*file.Tasks)[2].AppId, "::");
  // The empty id is left out of the written file; a read workflow shows its own.
  EXPECT_EQ(recordYaml(WorkflowYaml{file}).find("workflow_id"), std::string::npos);
  EXPECT_NE(recordYaml(WorkflowYaml{read}).find("workflow_id: wf-1"), std::string::npos);
}

// workflowDto carries neither the workflow's SourceProjectName nor a task's app name, version or
// source; only AppId names the app. Empty strings stay in the body as "", and lists never set go
// out as null.
TEST(WorkflowDownloadForm, RequestsLeaveOutWhatOnlyReadersNeed) {
  WorkflowYamlContent file{.Name = "w", .Timeout = 5, .SourceProjectName = "elsewhere"};
  file.Tasks = {taskRunning("bwa::1", "bwa", "1", "p")};
  EXPECT_EQ(requestBody(encodeRecord(workflowDto(file))),
            R"({"workflow_id":"","name":"w","version":"","summary":"","timeout":5,)"
            R"("description":"","labels":null,"output_dir":"","tasks":[{"task_name":"t",)"
            R"("app_id":"bwa::1","display_name":"","resources":{"cpu":"1C","memory":"",)"
            R"("gpu_type":"","gpu":""},"inputs":null,"output_dir":""}]})");
  // Even a workflow with nothing set ends with "tasks":null rather than an empty array.
  EXPECT_THAT(requestBody(encodeRecord(workflowDto({}))), ::testing::EndsWith(R"("tasks":null})"));
}

// downloadFilePath joins the folder with "<kind>_<name>_<version>.yaml". Refused here, with
// DownloadNameError, are a slash, backslash or NUL byte in either part, and a part that is exactly
// "." or "..".
TEST(DownloadFileName, StaysInItsFolderOrIsRefused) {
  EXPECT_EQ(downloadFilePath("/d", "workflow", "w", "1.0"), "/d/workflow_w_1.0.yaml");
  // Dots inside a name are ordinary; so are blanks and colons.
  EXPECT_EQ(downloadFilePath("/d", "app", "a..b", "v 1:2"), "/d/app_a..b_v 1:2.yaml");
  const std::string refused[][2] = {{"a/b", "1"}, {"a", "1/2"},  {"..", "1"},
                                    {"a", "."},   {"a\\b", "1"}, {std::string("a\0b", 3), "1"}};
  for (const auto& [name, version] : refused) {
    EXPECT_THROW(downloadFilePath("/d", "workflow", name, version), DownloadNameError) << name;
  }
}

}  // namespace
}  // namespace plyx::platform
