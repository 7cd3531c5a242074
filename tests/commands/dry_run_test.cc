// A dry run of every family of changes: the checks, lookups and reads go out as usual, each
// change is shown on a line of its own and none reaches the platform. One platform holds what
// every row looks up, so each row shows the same lines whatever ran before it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "project_change_fixture.h"
#include "tool_fixture.h"

namespace plyx::test {
namespace {

using ::testing::IsEmpty;

const std::string kLogoPng("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR-plyx-test", 26);

nlohmann::json imageWithTag(const std::string& id, const std::string& projectId,
                            const std::string& name, const std::string& source,
                            const std::string& tag) {
  return {{"id", id},
          {"project_id", projectId},
          {"name", name},
          {"type", "APP"},
          {"chip_type", "X86"},
          {"source_project_name", source},
          {"tags", {{{"tag", tag}, {"size", 10}}}}};
}

// alice in genomics (p-1): an app of her own, a workflow and an image in 基因组 (p-2) to import,
// a notebook, an image with a tag, the vendor's settings, and carol to add.
class DryRunTest : public PlatformTest {
 protected:
  void SetUp() override {
    auto state = projectChangeState();
    state["apps"] = {storedApp("app-own", "p-1", "bwa", "1", "")};
    state["workflows"] = {storedWorkflow("src-3", "p-2", "gatk", "4", "", "app-own")};
    state["notebooks"] = {
        {{"id", "nb-1"}, {"project_id", "p-1"}, {"name", "analysis"}, {"status", "STOPPED"}}};
    state["images"] = {imageWithTag("img-1", "p-1", "bwa", "genomics", "v1"),
                       imageWithTag("img-6", "p-2", "samtools", "基因组", "1.0")};
    state["vendor_config"] = {{"name", "Acme"}, {"logo", ""}};
    platform->state().reset(state);
    configureAccessKey();
    makeCurrent("genomics");
    std::ofstream(std::filesystem::path(folder.path()) / "logo.png", std::ios::binary) << kLogoPng;
  }

  /// Every request that reached the platform and is no read: the token request changes
  /// nothing, so it does not count.
  std::vector<std::string> changesReceived() const {
    std::vector<std::string> changes;
    for (const auto& r : platform->requests()) {
      if (r.method != "GET" && r.method != "HEAD" && r.path != "/v3/auth/tokens") {
        changes.push_back(r.method + " " + r.path);
      }
    }
    return changes;
  }

  /// The line a dry run shows for a change to `path` of the platform.
  std::string shown(const std::string& method, const std::string& path, const std::string& body) {
    return R"({"method":")" + method + R"(","url":")" + platform->address() + path +
           R"(","body":)" + body + "}\n";
  }

  TempDir folder;
};

TEST_F(DryRunTest, EveryFamilyShowsItsChangesAndSendsNone) {
  const std::string project = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1";
  const std::string system = std::string("/v1/") + kPlatformId + "/system";
  const CommandCase cases[] = {
      {{"edit", "app", "app-own", "--labels", "a;b;"},
       0,
       shown("PUT", project + "/apps/app-own",
             R"({"id":"app-own","name":"bwa","version":"1","summary":"","description":"",)"
             R"("labels":["a","b"],"image":"","commands":null,"node_labels":null,)"
             R"("resources":{"cpu_type":"","cpu":"","memory":"","gpu_type":"","gpu":""},)"
             R"("inputs":null,"outputs":null,"source_project_name":""})")},
      {{"import", "workflow", "src-3:基因组"},
       0,
       shown("POST", project + "/workflows/import",
             R"({"source_project_id":"p-2","destination_workflow_name":"gatk",)"
             R"("destination_workflow_version":"4","source_workflow_id":"src-3"})")},
      {{"add", "member", "carol", "-r", "Viewer"},
       0,
       shown("PUT", project + "/members/u-carol", R"({"role":"Viewer"})")},
      {{"start", "notebook", "nb-1"},
       0,
       shown("POST", project + "/notebooks/nb-1/action", R"({"action":"start"})")},
      // The picture goes up in a form, shown as its kind and size (the vendor's name as read,
      // the 26 bytes of the picture and the parts' headers), never as its bytes.
      {{"edit", "vendor-config", "-l", "logo.png"},
       0,
       shown("PUT", system + "/vendor-config", R"("multipart/form-data body of 368 bytes")")},
      {{"docker", "rmi", "bwa:v1"}, 0, shown("DELETE", project + "/images/img-1/tags/v1", "null")},
      {{"docker", "update", "bwa", "-d", "aligner"},
       0,
       shown("PUT", project + "/images/img-1", R"({"description":"aligner"})")},
      {{"docker", "import", "基因组/samtools:1.0"},
       0,
       shown("POST", project + "/images/import",
             R"({"source_project_id":"p-2","image_id":"img-6","tag":"1.0"})")},
      {{"transfer", "project", "genomics", "-u", "bob"},
       0,
       shown("POST", project + "/transfer", R"({"user_id":"u-bob"})")},
      {{"import", "data", "基因组:/ref", "基因组:/db"},
       0,
       shown("POST", project + "/datas/quote",
             R"({"quote_project_id":"p-2","sub_paths":["ref","db"]})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    platform->clearRequests();
    auto args = c.args;
    args.push_back("--dry-run");
    const auto result = run(args, {.cwd = folder.path()});
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(changesReceived(), IsEmpty());
  }
}

}  // namespace
}  // namespace plyx::test
