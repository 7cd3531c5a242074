// The app commands against the platform emulator, as far as they are the apps' own: the
// definition file as read, the request body in key order, node labels, the list and the
// downloaded file. What apps share with workflows is in tool_commands_test.cc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using AppCommandsTest = ToolCommandsTest;

// The YAML key "Name" is expected to fill name and the version 1.0 to go out as "1". Unknown keys
// at either level are expected to be dropped. Fields the file lacks are expected to appear with
// their empty or null defaults, in a fixed key order.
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
  // Compared with the file, the expected body carries the -d description and the image's market
  // marker in the platform's form. It also carries each node label prefixed with "health." and the
  // gpu count as a string.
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
  // A platform that already keeps one app of another project, seeded anew for each case.
  int round = 0;
  // Reseeding after each case leaves one stored app of another project, so each case expects the
  // answer id app-2 and a single recorded POST body.
  const auto seedRound = [&] {
    seedTools({storedApp("app-1", "p-2", "round", std::to_string(++round), "")});
  };
  seedRound();
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "create app succeed! app id : app-2\n");
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(bodiesTo("POST", appsPath), ElementsAre(c.body));
    seedRound();
  });
}

TEST_F(AppCommandsTest, CreateAcceptsAFileOfExactlyOneMebibyte) {
  std::string text = "app:\n  name: a\n  version: v1\n#";
  // resize pads the comment line with '#' up to 1048576 bytes, 1024 times 1024, so the file stays
  // valid YAML at exactly one mebibyte.
  text.resize(1048576, '#');
  const auto result = run({"create", "app", file("full.yaml", text)});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(bodiesTo("POST", appsPath).size(), 1u);
}

TEST_F(AppCommandsTest, CreateWithoutACurrentProjectShowsTheSwitchHint) {
  // Clearing both the project name and the id leaves no current project, so the command must stop
  // before sending anything.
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

  // A wrong value type and broken YAML are expected to give the same message prefix, naming the
  // file, and to send no POST.
  const auto undecodable = run({"create", "app", wrongType});
  EXPECT_EQ(undecodable.status, 1);
  EXPECT_THAT(undecodable.err,
              StartsWith("Error: failed to unmarshal app " + wrongType + ". error information: "));
  const auto unparsable = run({"create", "app", broken});
  EXPECT_THAT(unparsable.err,
              StartsWith("Error: failed to unmarshal app " + broken + ". error information: "));
  EXPECT_THAT(bodiesTo("POST", appsPath), IsEmpty());

  // Without the "app" key the body holds empty values, and the platform's answer is shown.
  const auto empty = run({"create", "app", noApp});
  // The platform's 400 answer is expected re-indented with tabs inside the error.
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "Error: create app failed statusCode 400 resp: {\n\t\"error_code\": \"KS.0400\",\n"
            "\t\"error_msg\": \"an app needs a name and a version\"\n}\n");
  EXPECT_THAT(bodiesTo("POST", appsPath),
              ElementsAre(R"({"id":null,"name":"","version":"","summary":"","description":"",)"
                          R"("labels":null,"image":"","commands":null,"node_labels":null,)"
                          R"("resources":{"cpu_type":"","cpu":"","memory":"","gpu_type":"",)"
                          R"("gpu":""},"inputs":null,"outputs":null,"source_project_name":""})"));

  // With the route gone the request itself fails, so the error comes from sending rather than from
  // an answer.
  platform->dropRoute("POST", appsPath);
  const auto dropped = runProgram({"create", "app", good});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err,
              StartsWith("Error: send create app request failed send request failed "));
}

TEST_F(AppCommandsTest, DeleteRefusesTheArgumentCountBeforeAMissingProject) {
  seedTools({storedApp("app-own", "p-1", "bwa", "1", "")});
  inProcess.settings.CurrentProjectName.clear();
  // Without an id, the argument count error is expected even though the project is also missing.
  const auto noProject = run({"delete", "app"});
  EXPECT_THAT(noProject.err,
              StartsWith("Error: only one argument is required for the delete app command "));
  // Given an id, the missing project is the error reported.
  const auto noProjectWithId = run({"delete", "app", "app-own"});
  EXPECT_THAT(noProjectWithId.err, StartsWith("Error: not in any project currently"));
}

TEST_F(AppCommandsTest, AnImportPartlyDoneIsASuccessAndARefusedOneIsNamed) {
  seedTools({storedApp("src-1", "p-2", "bwa", "1", ""),
             storedApp("src-2", "p-2", "bwa", "1", "genomics"),
             storedApp("src-3", "p-2", "gatk", "4", "")});
  // The second import of the same app finds it there already: 207, printed, status 0.
  ASSERT_EQ(run({"import", "app", "src-3:基因组"}).status, 0);
  // The second import returns a result whose entry is FAILED, yet the command prints it and exits
  // 0.
  const auto again = run({"import", "app", "src-3:基因组"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, StartsWith("import app finished! result is: \n{\n  \"results\""));
  EXPECT_THAT(again.out, HasSubstr("\"status\": \"FAILED\""));

  // A 500 from the import route is expected to be reported with its code and its body verbatim.
  platform->failRoute("POST", appsPath + "/batch-import", 500, "boom", 1);
  const auto refused = run({"import", "app", "src-1:基因组"});
  EXPECT_EQ(refused.err, "Error: failed to import app, error code is 500, response body is boom\n");
}

class EditAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    auto stored = storedApp("app-own", "p-1", "bwa", "1", "");
    // The stored node labels already carry the "health." prefix as the platform keeps them.
    // creator is expected to be absent from every edit body.
    stored.update({{"summary", "s"},
                   {"description", "d"},
                   {"labels", {"x"}},
                   {"image", "genomics/bwa:1"},
                   {"commands", {"bwa"}},
                   {"node_labels", {"health.gpu", "health.health.big"}},
                   {"resources", {{"cpu", "1C"}}},
                   {"creator", "alice"}});
    seedTools({stored, storedApp("app-market", "p-1", "tool", "2", "[Asset Market]")});
  }
};

TEST_F(EditAppTest, ChangesTheFlaggedFieldsOfTheAppAsReadOrOfAFile) {
  const std::string path = file(
      "edit.yaml", "app:\n  id: elsewhere\n  name: bwa\n  version: '1'\n  node_labels: [ssd]\n");
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // In the first case "a;b;" is split at semicolons and its trailing empty part dropped, giving
  // ["a","b"], while every unflagged field keeps its stored value.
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
  // In the second case "bwa:1" names the app by name and version and resolves to app-own. The file
  // replaces the stored fields wholesale, so summary, description, labels and commands empty out.
  // -n overrides the file's [ssd] with the prefixed n1 and n2.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "edit app succeed!\n");
    // Each case is expected to have made a single change: a PUT to app-own carrying the whole app.
    EXPECT_THAT(changesTo(appsPath), ElementsAre("PUT " + appsPath + "/app-own " + c.body));
  });
}

TEST_F(EditAppTest, AFlagLeftEmptyIsNoChange) {
  // An empty --commands counts as no flag given, so the command refuses and sends no change.
  expectFailure(run({"edit", "app", "app-own", "--commands", ""}),
                "at least one flag is required for the edit app command ", true, "edit app ID");
  EXPECT_THAT(changesTo(appsPath), IsEmpty());
}

class GetAppTest : public AppCommandsTest {
 protected:
  void SetUp() override {
    AppCommandsTest::SetUp();
    auto bwa = storedApp("app-1", "p-1", "bwa", "1", "");
    // update_time carries a half second and node_labels mixes prefixed and plain labels, to show
    // how each is displayed.
    bwa.update({{"labels", {"x", "y"}},
                {"user_name", "alice"},
                {"create_time", "2024-03-05T06:07:08Z"},
                {"update_time", "2024-03-05T06:07:08.5Z"},
                {"node_labels", {"health.gpu", "health.health.big", "ssd"}},
                {"image", "genomics/bwa:1"}});
    auto market = storedApp("app-22", "p-1", "gatk", "4.1", "[Asset Market]");
    // The market app gets no times, so its time columns are expected as "--".
    market.update({{"user_name", "bob"}});
    seedTools({bwa, market});
  }
};

TEST_F(GetAppTest, ListsEveryAppOrThoseWithAFilteredLabel) {
  // Widths over both apps, even when one is hidden; each column printed 2 wider: id 2 -> 7 ->
  // 8; label 5 meets "x,y" (3 + 2) and grows to 7; user_name stays 9, then 10 after the pass.
  const std::string header =
      "id        name    version  label    source_kestrune_project_name  user_name   "
      "create_time             update_time             \n";
  // Both times are expected with a blank instead of T and without the fraction.
  const std::string bwaLine =
      "app-1     bwa     1        x,y      genomics                      alice       "
      "2024-03-05 06:07:08     2024-03-05 06:07:08     \n";
  const std::string gatkLine =
      "app-22    gatk    4.1               [Asset Market]                bob         "
      "--                      --                      \n";
  // "z;y" is expected to keep bwa through its label y, and "z" to keep no app while the header is
  // still printed.
  runCases({
      {{"get", "app"}, 0, header + bwaLine + gatkLine, ""},
      {{"get", "app", "-l", "z;y"}, 0, header + bwaLine, ""},
      {{"get", "app", "--label", "z"}, 0, header, ""},
  });
}

TEST_F(GetAppTest, ShowsOneAppAsADefinitionOrWritesItToAFile) {
  // The definition is expected with keys in alphabetical order and with no user or time fields.
  // One "health." prefix is taken off each node label that has one, and ssd stays.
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
  // Looking an app up by name:version first prints the id it resolved to.
  EXPECT_EQ(byName.out, "get current app id : app-1\n" + yaml + "\n");

  const auto downloaded = run({"get", "app", "app-1", "-d", folder.path()});
  EXPECT_EQ(downloaded.status, 0) << downloaded.err;
  EXPECT_EQ(downloaded.out, "download app detail successfully!\n");
  // The file is named app_<name>_<version>.yaml inside the -d folder.
  const std::string path = folder.path() + "/app_bwa_1.yaml";
  // The downloaded file holds the same definition but with id null, and without the extra trailing
  // newline that stdout gets.
  EXPECT_EQ(readFileText(path), std::string(yaml).replace(yaml.find("id: app-1"), 9, "id: null"));
  // The file is expected to be readable and writable by its owner and readable by its group only,
  // mode 0640.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace plyx::test
