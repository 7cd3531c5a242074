#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform_fixture.h"
#include "util/json_text.h"

namespace plyx::test {

/// alice in her project genomics (p-1), with jobs seeded per test.
class JobCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
  }

  /// A workflow job of p-1 as the platform details it; `changes` replace or add members.
  static nlohmann::json job(const std::string& id, const std::string& name,
                            const nlohmann::json& changes = nlohmann::json::object()) {
    nlohmann::json job = {{"id", id},
                          {"project_id", "p-1"},
                          {"user_name", "alice"},
                          {"name", name},
                          {"description", ""},
                          {"priority", 0},
                          {"labels", nullptr},
                          {"timeout", 1440},
                          {"output_dir", "/out/" + name},
                          {"status", "Running"},
                          {"create_time", "2024-05-06T07:08:09Z"},
                          {"finish_time", ""},
                          {"tool_info",
                           {{"tool_id", "wf-1"},
                            {"tool_name", "align"},
                            {"tool_version", "1.0.0"},
                            {"tool_type", "workflow"}}},
                          {"io_acc_info", nlohmann::json::object()}};
    for (const auto& [key, value] : changes.items()) job[key] = value;
    return job;
  }

  /// The checks of runCases(cases), for a check that has more to look at: the status and
  /// both streams, exactly.
  static void expectAnswer(const CommandCase& c, const RunResult& result) {
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }

  /// Replaces the platform's jobs and forgets the requests so far.
  /// A gateway that answers 503 to every second read of the paths `pathPattern` matches.
  void busyEverySecondRead(const std::string& pathPattern) {
    emulator::Fault busy;
    busy.method = "GET";
    busy.pathPattern = pathPattern;
    busy.status = 503;
    busy.every = 2;
    platform->addFault(busy);
  }

  void seedJobs(const std::vector<nlohmann::json>& jobs) {
    auto document = platform->state().seed();
    document["jobs"] = jobs;
    platform->state().reset(document);
    platform->clearRequests();
  }

  /// The job's status as the platform reports it; "" when the job is gone.
  std::string jobStatus(const std::string& id) {
    const auto shown = run({"get", "job", id, "-d"});
    if (shown.status != 0) return "";
    return plyx::util::parseJson(shown.out)["jobs"][0]["status"].get<std::string>();
  }

  void settingsWithoutProject() {
    inProcess.settings.CurrentProjectName.clear();
    inProcess.settings.CurrentProjectId.clear();
  }

  /// Writes `text` to a file of the test's folder and gives its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (std::filesystem::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  TempDir folder;
  const std::string jobsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/jobs";
};

}  // namespace plyx::test
