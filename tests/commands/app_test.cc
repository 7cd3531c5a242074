// create app against the platform emulator: the definition file as read, the request body in
// key order, the check order and every failure's message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kUsage = "Usage:\n  plyx create app flags ...\n\nFlags:\n";

class AppCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
  }

  /// Writes `text` to a file of the test's folder and gives its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (fs::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::vector<std::string> sentBodies() const {
    std::vector<std::string> bodies;
    for (const auto& r : requestsTo("POST", appsPath)) bodies.push_back(r.body);
    return bodies;
  }

  TempDir folder;
  const std::string appsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/apps";
};

TEST_F(AppCommandsTest, CreatePostsTheDefinitionInKeyOrderWithThePlatformsForms) {
  const std::string path = file("app.yaml", R"(app:
  Name: bwa
  version: 1.0
  summary: aligner
  description: from the file
  labels: [genomics, 比对]
  image: "[Asset Market]/bwa:[Asset Market]"
  commands:
    - bwa mem
  node_labels: [gpu, health.big]
  resources: {cpu: 2C, memory: 4G, gpu: 1}
  inputs:
    - name: reads
      type: FILE
      required: true
      values: [genomics:/reads.fq]
      concurrent: vars_iter
  outputs:
    - name: bam
      type: FILE
  unknown_key: ignored
other: ignored
)");
  const std::string expected =
      R"({"id":null,"name":"bwa","version":"1","summary":"aligner","description":"typed",)"
      R"("labels":["genomics","比对"],"image":"[Velmora]/bwa:[Velmora]","commands":["bwa mem"],)"
      R"("node_labels":["health.gpu","health.health.big"],)"
      R"("resources":{"cpu_type":"","cpu":"2C","memory":"4G","gpu_type":"","gpu":"1"},)"
      R"("inputs":[{"name":"reads","pattern":"","type":"FILE","required":true,"description":"",)"
      R"("enum":null,"values":["genomics:/reads.fq"],"concurrent":"vars_iter"}],)"
      R"("outputs":[{"name":"bam","pattern":"","type":"FILE","required":false,"description":"",)"
      R"("enum":null,"values":null}],"source_project_name":""})";
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  const Case cases[] = {
      {{"create", "app", path, "-d", "typed"}, expected},
      // An empty --description keeps the file's; --yaml names the file as well.
      {{"create", "app", "--yaml", path, "--description", ""},
       std::string(expected).replace(expected.find("typed"), 5, "from the file")},
  };
  int round = 0;
  for (const auto& c : cases) {
    // A platform that already keeps one app of another project, seeded anew each round.
    auto document = platform->state().seed();
    document["apps"] = {{{"id", "app-1"}, {"project_id", "p-2"}, {"name", "round"},
                         {"version", std::to_string(++round)}}};
    platform->state().reset(document);
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "create app succeed! app id : app-2\n");
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(sentBodies(), ElementsAre(c.body));
  }
}

TEST_F(AppCommandsTest, CreateChecksTheCallBeforeAnyRequest) {
  const std::string path = file("app.yaml", "app:\n  name: a\n  version: v1\n");
  const std::string big = file("big.yaml", std::string(1048577, '#'));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"create", "app", path, path}, "only one argument is required for creating an app ", true},
      {{"create", "app", path, "-y", path},
       "only one argument or one flag (--yaml) is required for creating an app ", true},
      {{"create", "app"}, "a YAML template is required for creating an app ", true},
      {{"create", "app", folder.path()},
       "check create app flags failed, " + folder.path() + " is not a file", false},
      {{"create", "app", big}, "check create app flags failed, " + big + " size must less 1MB",
       false},
      {{"create", "app", "-y", "/nowhere/app.yaml"},
       "check create app flags failed, validate filepath /nowhere/app.yaml No such file or "
       "directory",
       false},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    if (c.usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + c.err + "\n" + kUsage));
    } else {
      EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    }
  }
  // Not even a token was asked for.
  EXPECT_THAT(platform->requests(), IsEmpty());
}

TEST_F(AppCommandsTest, CreateAcceptsAFileOfExactlyOneMebibyte) {
  std::string text = "app:\n  name: a\n  version: v1\n#";
  text.resize(1048576, '#');
  const auto result = run({"create", "app", file("full.yaml", text)});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(sentBodies().size(), 1u);
}

TEST_F(AppCommandsTest, CreateWithoutACurrentProjectShowsTheSwitchHint) {
  inProcess.settings.CurrentProjectName.clear();
  inProcess.settings.CurrentProjectId.clear();
  const auto result = run({"create", "app"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: not in any project currently, please use switch project command to enter "
            "project first\n");
  EXPECT_EQ(result.out,
            "Usage:\n  plyx switch project [flags]\n\nFlags:\n  -h, --help   help for switch\n");
  EXPECT_THAT(platform->requests(), IsEmpty());
}

TEST_F(AppCommandsTest, CreateFailuresNameTheFileOrTheAnswer) {
  const std::string good = file("app.yaml", "app:\n  name: a\n  version: v1\n");
  const std::string noApp = file("none.yaml", "name: a\n");
  const std::string wrongType = file("wrong.yaml", "app:\n  inputs:\n    - required: maybe\n");
  const std::string broken = file("broken.yaml", "app: [unclosed\n");

  const auto undecodable = run({"create", "app", wrongType});
  EXPECT_EQ(undecodable.status, 1);
  EXPECT_THAT(undecodable.err, StartsWith("Error: failed to unmarshal app " + wrongType +
                                          ". error information: "));
  const auto unparsable = run({"create", "app", broken});
  EXPECT_THAT(unparsable.err, StartsWith("Error: failed to unmarshal app " + broken +
                                         ". error information: "));
  EXPECT_THAT(sentBodies(), IsEmpty());

  // Without the "app" key the body holds empty values, and the platform's answer is shown.
  const auto empty = run({"create", "app", noApp});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "Error: create app failed statusCode 400 resp: {\n\t\"error_code\": \"KS.0400\",\n"
            "\t\"error_msg\": \"an app needs a name and a version\"\n}\n");
  EXPECT_THAT(sentBodies(),
              ElementsAre(R"({"id":null,"name":"","version":"","summary":"","description":"",)"
                          R"("labels":null,"image":"","commands":null,"node_labels":null,)"
                          R"("resources":{"cpu_type":"","cpu":"","memory":"","gpu_type":"",)"
                          R"("gpu":""},"inputs":null,"outputs":null,"source_project_name":""})"));

  struct Answer {
    int status;
    std::string body;
    std::string err;
  };
  const Answer answers[] = {
      {200, R"({"id":"x"})", "Error: create app failed statusCode 200 resp: {\n\t\"id\": \"x\"\n}\n"},
      {500, "", "Error: create app failed statusCode 500 resp: \n"},
      {201, "not json", ""},
  };
  for (const auto& a : answers) {
    platform->resetFaults();
    platform->failRoute("POST", appsPath, a.status, a.body, 1);
    const auto result = run({"create", "app", good});
    EXPECT_EQ(result.status, 1);
    if (a.err.empty()) {
      EXPECT_THAT(result.err, StartsWith("Error: unmarshal createAppResp failed "));
    } else {
      EXPECT_EQ(result.err, a.err);
    }
  }

  platform->resetFaults();
  platform->dropRoute("POST", appsPath);
  const auto dropped = runProgram({"create", "app", good});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: send create app request failed send request failed "));
}

}  // namespace
}  // namespace plyx::test

namespace plyx::test {
namespace {

/// An app of the platform's state, as the emulator keeps it.
nlohmann::json storedApp(const std::string& id, const std::string& project, const std::string& name,
                         const std::string& version, const std::string& source) {
  return {{"id", id},
          {"project_id", project},
          {"name", name},
          {"version", version},
          {"source_project_name", source}};
}

class DeleteAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    seedApps();
  }

  /// The same apps anew (each seed differs from the last by an app of another project, so
  /// the emulator takes it).
  void seedApps() {
    auto document = platform->state().seed();
    document["apps"] = {storedApp("app-own", "p-1", "bwa", "1", ""),
                        storedApp("app-copy", "p-1", "bwa", "1", "基因组"),
                        storedApp("app-twin", "p-1", "bwa", "1", "genomics"),
                        storedApp("app-other", "p-2", "bwa", "1", ""),
                        storedApp("round-" + std::to_string(++rounds_), "p-2", "x", "1", "")};
    platform->state().reset(document);
    platform->clearRequests();
  }


  std::vector<std::string> deleted() const {
    std::vector<std::string> paths;
    for (const auto& r : requestsTo("DELETE", appsPath + "/.*")) paths.push_back(r.path);
    return paths;
  }

  int rounds_ = 0;
};

TEST_F(DeleteAppTest, DeletesTheAppAnIdOrANameReferenceNames) {
  struct Case {
    std::string reference;
    std::string id;
  };
  const Case cases[] = {
      {"app-twin", "app-twin"},  // an id is taken as it is
      {"bwa:1", "app-own"},      // made here: no source project
      {"bwa:1:基因组", "app-copy"},
      // Named after the current project, an app made here comes first in the list.
      {"bwa:1:genomics", "app-own"},
  };
  for (const auto& c : cases) {
    seedApps();
    const auto result = run({"delete", "app", c.reference});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "delete app success,app id : " + c.id + "\n");
    EXPECT_THAT(deleted(), ElementsAre(appsPath + "/" + c.id)) << c.reference;
  }
  // The name and version go out as query values, encoded.
  platform->clearRequests();
  run({"delete", "app", "a&b:1 0"});
  const auto lookups = requestsTo("GET", appsPath);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].query, "name=a%26b&version=1%200");
}

TEST_F(DeleteAppTest, RefusalsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"delete", "app"}, "only one argument is required for the delete app command ", true},
      {{"delete", "app", "a", "b"}, "only one argument is required for the delete app command ",
       true},
      {{"delete", "app", "a:b:c:d"}, "parameter a:b:c:d check failed for the delete app command ",
       true},
      {{"delete", "app", "bwa:2"}, "get app with params bwa:2:genomics not exist", false},
      {{"delete", "app", "nothing"},
       "delete app failed statusCode 404 resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"app nothing does not exist\"\n}",
       false},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 1);
    if (c.usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + c.err + "\nUsage:\n  plyx delete app ID"));
    } else {
      EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    }
  }
  EXPECT_THAT(deleted(), ElementsAre(appsPath + "/nothing"));

  // Without arguments the count is refused before the missing current project.
  inProcess.settings.CurrentProjectName.clear();
  const auto noProject = run({"delete", "app"});
  EXPECT_THAT(noProject.err,
              StartsWith("Error: only one argument is required for the delete app command "));
  const auto noProjectWithId = run({"delete", "app", "app-own"});
  EXPECT_THAT(noProjectWithId.err, StartsWith("Error: not in any project currently"));
}

}  // namespace
}  // namespace plyx::test

namespace plyx::test {
namespace {

class ImportAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    auto document = platform->state().seed();
    document["apps"] = {storedApp("src-1", "p-2", "bwa", "1", ""),
                        storedApp("src-2", "p-2", "bwa", "1", "genomics"),
                        storedApp("src-3", "p-2", "gatk", "4", "")};
    platform->state().reset(document);
    platform->clearRequests();
  }

  std::vector<std::string> imports() const {
    std::vector<std::string> bodies;
    for (const auto& r : requestsTo("POST", appsPath + "/batch-import")) bodies.push_back(r.body);
    return bodies;
  }
};

TEST_F(ImportAppTest, ImportsByIdOrByNameUnderTheSourceOrANewName) {
  // The platform's answer comes re-indented with two blanks per level.
  auto answer = [](const std::string& appId, const std::string& sourceId) {
    return "import app finished! result is: \n{\n  \"results\": [\n    {\n      \"app_id\": \"" +
           appId + "\",\n      \"source_app_id\": \"" + sourceId +
           "\",\n      \"status\": \"SUCCESS\"\n    }\n  ]\n}\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string body;
    std::string out;
  };
  const Case cases[] = {
      {{"import", "app", "src-3:基因组"},
       R"({"source_project_id":"p-2","import_apps":[{"destination_app_name":"gatk",)"
       R"("destination_app_version":"4","source_app_id":"src-3"}]})",
       answer("app-4", "src-3")},
      // By name in the source project, whose own apps carry no source project.
      {{"import", "app", "bwa:1:基因组", "--rename", "bwa-copy"},
       R"({"source_project_id":"p-2","import_apps":[{"destination_app_name":"bwa-copy",)"
       R"("destination_app_version":"1","source_app_id":"src-1"}]})",
       answer("app-5", "src-1")},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(imports(), ElementsAre(c.body));
  }
}

TEST_F(ImportAppTest, PartlyDoneIsASuccessAndFailuresAreNamed) {
  // The second import of the same app finds it there already: 207, printed, status 0.
  ASSERT_EQ(run({"import", "app", "src-3:基因组"}).status, 0);
  const auto again = run({"import", "app", "src-3:基因组"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, StartsWith("import app finished! result is: \n{\n  \"results\""));
  EXPECT_THAT(again.out, ::testing::HasSubstr("\"status\": \"FAILED\""));

  struct Case {
    std::string reference;
    std::string err;
  };
  const Case cases[] = {
      {"src-3", "the argument src-3 format error, see 'plyx import app --help'. "},
      {"a:b:c:d", "the argument a:b:c:d format error, see 'plyx import app --help'. "},
      {"src-3:nowhere",
       "project nowhere does not exist or you are not a member of project nowhere "},
      {"bwa:9:基因组",
       "failed to get the app based on its name and version. error information: get app with "
       "params bwa:9:基因组 not exist "},
      {"src-9:基因组",
       "get app result failed, statusCode is 404, resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"app src-9 does not exist\"\n}"},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run({"import", "app", c.reference});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_THAT(imports(), IsEmpty()) << c.reference;
  }

  platform->failRoute("POST", appsPath + "/batch-import", 500, "boom", 1);
  const auto refused = run({"import", "app", "src-1:基因组"});
  EXPECT_EQ(refused.err,
            "Error: failed to import app, error code is 500, response body is boom\n");
}

}  // namespace
}  // namespace plyx::test

namespace plyx::test {
namespace {

class EditAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    auto stored = storedApp("app-own", "p-1", "bwa", "1", "");
    stored.update({{"summary", "s"},
                   {"description", "d"},
                   {"labels", {"x"}},
                   {"image", "genomics/bwa:1"},
                   {"commands", {"bwa"}},
                   {"node_labels", {"health.gpu", "health.health.big"}},
                   {"resources", {{"cpu", "1C"}}},
                   {"creator", "alice"}});
    auto document = platform->state().seed();
    document["apps"] = {stored, storedApp("app-market", "p-1", "tool", "2", "[Asset Market]")};
    platform->state().reset(document);
    platform->clearRequests();
  }

  std::vector<std::string> puts() const {
    std::vector<std::string> bodies;
    for (const auto& r : requestsTo("PUT", appsPath + "/.*")) bodies.push_back(r.path + " " + r.body);
    return bodies;
  }
};

TEST_F(EditAppTest, ChangesTheFlaggedFieldsOfTheAppAsReadOrOfAFile) {
  const std::string path =
      file("edit.yaml", "app:\n  id: elsewhere\n  name: bwa\n  version: '1'\n  node_labels: [ssd]\n");
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  const Case cases[] = {
      // Read back: one prefix removed, then put back on; only the labels change.
      {{"edit", "app", "app-own", "--labels", "a;b;"},
       R"({"id":"app-own","name":"bwa","version":"1","summary":"s","description":"d",)"
       R"("labels":["a","b"],"image":"genomics/bwa:1","commands":["bwa"],)"
       R"("node_labels":["health.gpu","health.health.big"],)"
       R"("resources":{"cpu_type":"","cpu":"1C","memory":"","gpu_type":"","gpu":""},)"
       R"("inputs":null,"outputs":null,"source_project_name":""})"},
      // The file's id gives way to the argument's; the market marker stays in an edit.
      {{"edit", "app", "bwa:1", "-y", path, "-i", "[Asset Market]/x:1", "-n", "n1;n2"},
       R"({"id":"app-own","name":"bwa","version":"1","summary":"","description":"",)"
       R"("labels":null,"image":"[Asset Market]/x:1","commands":null,)"
       R"("node_labels":["health.n1","health.n2"],)"
       R"("resources":{"cpu_type":"","cpu":"","memory":"","gpu_type":"","gpu":""},)"
       R"("inputs":null,"outputs":null,"source_project_name":""})"},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "edit app succeed!\n");
    EXPECT_THAT(puts(), ElementsAre(appsPath + "/app-own " + c.body));
  }
}

TEST_F(EditAppTest, RefusalsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"edit", "app", "app-own", "--commands", ""},
       "at least one flag is required for the edit app command ", true},
      {{"edit", "app", "-s", "x"}, "edit app command needs only one arguments", true},
      {{"edit", "app", "a:b:c:d", "-s", "x"}, "check edit app flags failed a:b:c:d", true},
      {{"edit", "app", "tool:2:[Asset Market]", "-s", "x"}, "[Asset Market] app can not be edit",
       false},
      {{"edit", "app", "app-own", "-y", "/nowhere.yaml"},
       "failed to check the flags for the edit app command, validate filepath /nowhere.yaml No "
       "such file or directory ",
       false},
      {{"edit", "app", "bwa:9", "-s", "x"}, "get app with params bwa:9:genomics not exist", false},
      {{"edit", "app", "missing", "-s", "x"},
       "get app detail failed, error is get app result failed, statusCode is 404, resp: {\n"
       "\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"app missing does not exist\"\n}",
       false},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 1);
    if (c.usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + c.err + "\nUsage:\n  plyx edit app ID"));
    } else {
      EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    }
  }
  EXPECT_THAT(puts(), IsEmpty());

  const std::string broken = file("broken.yaml", "app:\n  required: [\n");
  const auto unreadable = run({"edit", "app", "app-own", "-y", broken});
  EXPECT_THAT(unreadable.err, StartsWith("Error: edit app to api failed, app Unmarshal  " + broken +
                                         " failed "));
  platform->failRoute("PUT", appsPath + "/app-own", 500, "boom", 1);
  const auto refused = run({"edit", "app", "app-own", "-s", "x"});
  EXPECT_EQ(refused.err, "Error: edit app to api failed, edit app failed statusCode 500 resp: boom\n");
}

}  // namespace
}  // namespace plyx::test

namespace plyx::test {
namespace {

class GetAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    auto bwa = storedApp("app-1", "p-1", "bwa", "1", "");
    bwa.update({{"labels", {"x", "y"}},
                {"user_name", "alice"},
                {"create_time", "2024-03-05T06:07:08Z"},
                {"update_time", "2024-03-05T06:07:08.5Z"},
                {"node_labels", {"health.gpu", "health.health.big", "ssd"}},
                {"image", "genomics/bwa:1"}});
    auto market = storedApp("app-22", "p-1", "gatk", "4.1", "[Asset Market]");
    market.update({{"user_name", "bob"}});
    auto document = platform->state().seed();
    document["apps"] = {bwa, market};
    platform->state().reset(document);
    platform->clearRequests();
  }
};

TEST_F(GetAppTest, ListsEveryAppOrThoseWithAFilteredLabel) {
  // Widths over both apps, even when one is hidden; each column printed 2 wider: id 2 -> 7 ->
  // 8; label 5 meets "x,y" (3 + 2) and grows to 7; user_name stays 9, then 10 after the pass.
  const std::string header =
      "id        name    version  label    source_kestrune_project_name  user_name   "
      "create_time             update_time             \n";
  const std::string bwaLine =
      "app-1     bwa     1        x,y      genomics                      alice       "
      "2024-03-05 06:07:08     2024-03-05 06:07:08     \n";
  const std::string gatkLine =
      "app-22    gatk    4.1               [Asset Market]                bob         "
      "--                      --                      \n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"get", "app"}, header + bwaLine + gatkLine},
      {{"get", "app", "-l", "z;y"}, header + bwaLine},
      {{"get", "app", "--label", "z"}, header},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(GetAppTest, ShowsOneAppAsADefinitionOrWritesItToAFile) {
  const std::string yaml =
      "app:\n  commands: null\n  description: \"\"\n  id: app-1\n  image: genomics/bwa:1\n"
      "  inputs: null\n  labels:\n  - x\n  - \"y\"\n  name: bwa\n  node_labels:\n  - gpu\n"
      "  - health.big\n  - ssd\n  outputs: null\n  resources:\n    cpu: \"\"\n    cpu_type: \"\"\n"
      "    gpu: \"\"\n    gpu_type: \"\"\n    memory: \"\"\n  source_project_name: \"\"\n"
      "  summary: \"\"\n  version: \"1\"\n";
  const auto byId = run({"get", "app", "app-1"});
  EXPECT_EQ(byId.status, 0) << byId.err;
  EXPECT_EQ(byId.out, yaml + "\n");
  const auto byName = run({"get", "app", "bwa:1"});
  EXPECT_EQ(byName.out, "get current app id : app-1\n" + yaml + "\n");

  const auto downloaded = run({"get", "app", "app-1", "-d", folder.path()});
  EXPECT_EQ(downloaded.status, 0) << downloaded.err;
  EXPECT_EQ(downloaded.out, "download app detail successfully!\n");
  const std::string path = folder.path() + "/app_bwa_1.yaml";
  EXPECT_EQ(readFileText(path), std::string(yaml).replace(yaml.find("id: app-1"), 9, "id: null"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const auto market = run({"get", "app", "app-22", "-d", folder.path()});
  EXPECT_EQ(market.status, 1);
  EXPECT_EQ(market.err, "Error: the app does not support download detail\n");
}

TEST_F(GetAppTest, TemplatesRefusalsAndFailures) {
  const auto english = run({"get", "app", "--sample"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_THAT(english.out, StartsWith("app:\n  name: 'demo-app'"));
  const auto chinese = runProgram({"get", "app", "-s"}, {.env = {{"LANG", "zh_CN.UTF-8"}}});
  EXPECT_EQ(chinese.status, 0) << chinese.err;
  EXPECT_THAT(chinese.out, StartsWith("# "));
  EXPECT_THAT(chinese.out, ::testing::HasSubstr("\napp:\n  name: 'demo-app'"));

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"get", "app", "a", "b"}, {"get", "app", "a", "--sample"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err,
                StartsWith("Error: get app command needs only one arguments\nUsage:\n  plyx get app"));
  }
  const auto fourParts = run({"get", "app", "a:b:c:d"});
  EXPECT_THAT(fourParts.err, StartsWith("Error: check get app flags failed a:b:c:d\nUsage:"));
  const auto unknown = run({"get", "app", "bwa:2"});
  EXPECT_EQ(unknown.err,
            "Error: failed to get the app based on its name and version. error information: get "
            "app with params bwa:2:genomics not exist \n");
  // A viewer of the current project may not download, not even the template.
  auto document = platform->state().seed();
  for (auto& project : document["projects"]) {
    if (project["id"] == "p-1") {
      project["roles"] = {{{"role_type", "Owner"}, {"users", {{{"id", "u-bob"}, {"name", "bob"}}}}},
                          {{"role_type", "Viewer"},
                           {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}}};
    }
  }
  platform->state().reset(document);
  const auto viewer = run({"get", "app", "--sample", "-d", folder.path()});
  EXPECT_EQ(viewer.status, 1);
  EXPECT_EQ(viewer.out, "");
  EXPECT_THAT(viewer.err, StartsWith("Error: download file failed, viewer cannot download file\n"
                                     "Usage:\n  plyx get app"));

  platform->failRoute("GET", appsPath, 500, "boom", 1);
  const auto failed = run({"get", "app"});
  EXPECT_EQ(failed.err, "Error: get app list failed, error is get app result failed, statusCode "
                        "is 500, resp: boom\n");
}

}  // namespace
}  // namespace plyx::test
