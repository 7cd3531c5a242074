#pragma once

// What the app and workflow command tests share: the items of the platform's state as the
// emulator keeps them, a folder for definition files, and the checks of a failed run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace plyx::test {

/// An app of the platform's state, as the emulator keeps it.
inline nlohmann::json storedApp(const std::string& id, const std::string& project,
                                const std::string& name, const std::string& version,
                                const std::string& source) {
  return {{"id", id},
          {"project_id", project},
          {"name", name},
          {"version", version},
          {"source_project_name", source}};
}

/// An app that workflows run: one input and one output parameter.
inline nlohmann::json workflowApp(const std::string& id, const std::string& project,
                                  const std::string& name, const std::string& version,
                                  const std::string& source) {
  auto app = storedApp(id, project, name, version, source);
  app["inputs"] = {{{"name", "reads"}, {"type", "FILE"}, {"required", true}}};
  app["outputs"] = {{{"name", "bam"}, {"type", "FILE"}, {"required", false}}};
  return app;
}

/// A workflow of the platform's state with one task running `appId`.
inline nlohmann::json storedWorkflow(const std::string& id, const std::string& project,
                                     const std::string& name, const std::string& version,
                                     const std::string& source, const std::string& appId,
                                     std::int64_t timeout = 1440) {
  return {{"id", id},
          {"project_id", project},
          {"name", name},
          {"version", version},
          {"summary", "s"},
          {"description", "d"},
          {"labels", {"x", "y"}},
          {"timeout", timeout},
          {"output_dir", "/out"},
          {"source_project_name", source},
          {"user_name", "alice"},
          {"create_time", "2024-03-05T06:07:08Z"},
          {"update_time", "2024-03-05T06:07:08.5Z"},
          {"tasks",
           {{{"task_name", "align"},
             {"app_id", appId},
             {"display_name", "Align"},
             {"resources", {{"cpu", "1C"}, {"memory", ""}, {"gpu_type", ""}, {"gpu", ""}}},
             {"inputs", {{{"name", "reads"}, {"values", {"genomics:/r.fq"}}}}},
             {"output_dir", "/out/align"}}}}};
}

/// alice in her project "genomics" (p-1), a folder for definition files, and the addresses
/// of the project's apps and workflows.
class ToolCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
  }

  /// Replaces the apps and the workflows of the platform's state (a list left empty keeps
  /// its seed), and clears the record of requests.
  void seedTools(const std::vector<nlohmann::json>& apps,
                 const std::vector<nlohmann::json>& workflows = {}) {
    auto document = platform->state().seed();
    if (!apps.empty()) document["apps"] = apps;
    if (!workflows.empty()) document["workflows"] = workflows;
    platform->state().reset(document);
    platform->clearRequests();
  }

  /// Writes `text` to a file of the test's folder and gives its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (std::filesystem::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  /// "<METHOD> <path> <body>" of every request that changes something at `path` or below it,
  /// the creations first, then the changes, then the removals.
  std::vector<std::string> changesTo(const std::string& path) const {
    std::vector<std::string> sent;
    for (const char* method : {"POST", "PUT", "DELETE"}) {
      for (const auto& r : requestsTo(method, path + "(/.*)?")) {
        sent.push_back(r.method + " " + r.path + " " + r.body);
      }
    }
    return sent;
  }

  /// The common checks of a failed run: status 1, nothing on standard output, the message
  /// on standard error, followed by the usage of `command` when `usage` says so.
  static void expectFailure(const RunResult& result, const std::string& message, bool usage,
                            const std::string& command) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    if (usage) {
      EXPECT_THAT(result.err,
                  ::testing::StartsWith("Error: " + message + "\nUsage:\n  plyx " + command));
    } else {
      EXPECT_EQ(result.err, "Error: " + message + "\n");
    }
  }

  TempDir folder;
  const std::string appsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/apps";
  const std::string workflowsPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/workflows";
};

}  // namespace plyx::test
