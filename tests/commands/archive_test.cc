// Archives and the upload checkpoint folder: the creation request, the list table and its
// width rule, one archive or its paths, deletion, and `clear`.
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

// Every field except id, start time and size is fixed, so table rows differ only in those columns
// and the cells derived from them.
nlohmann::json storedArchive(const std::string& id, const std::string& start, std::int64_t size) {
  return {{"id", id},
          {"project_id", "p-1"},
          {"name", "n-" + id},
          {"type", "BACKUP"},
          {"region", "r1"},
          {"paths", {"data/x"}},
          {"start_time", start},
          {"end_time", "2024-01-02T00:00:00Z"},
          {"archive_days", 7},
          {"size", size},
          {"description", ""},
          {"operator_name", "alice"},
          {"storage_type", "COLD"}};
}

class ArchiveCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    // Starts from the emulator's default seed and replaces only the backups collection, keeping
    // the project p-1 that the path below needs.
    auto document = platform->state().seed();
    // a2's unparseable start time shows how the table prints a time it cannot read ("--") while
    // the detail view keeps it raw.
    document["backups"] = {storedArchive("a1", "2024-01-01T00:00:00Z", 2048),
                           storedArchive("a2", "bad", 5)};
    platform->state().reset(document);
    // Drops the requests made during setup, so each test counts only the requests its own commands
    // send.
    platform->clearRequests();
  }

  std::string backupsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/backups";
};

TEST_F(ArchiveCommandsTest, CreateSendsTheRequestInKeyOrder) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // The body keys come in a fixed order: description, name, sub_paths, then storage_type only when
  // -s is given (even empty), and delete_archived_data last. -p splits on ";", keeping the empty
  // piece after a trailing separator, and -l turns delete_archived_data on.
  const Case cases[] = {
      {{"create", "archive", "a", "-p", "data/x;data/y"},
       R"({"description":"","name":"a","sub_paths":["data/x","data/y"],"delete_archived_data":false})"},
      {{"create", "backup", "a", "-p", "data/x;", "-s", "", "-l", "-d", "why"},
       R"({"description":"why","name":"a","sub_paths":["data/x",""],"storage_type":"",)"
       R"("delete_archived_data":true})"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out,
                StartsWith("create archive a successfully!\ndata job info:\n{\n\t\"id\": "));
    EXPECT_THAT(bodiesTo("POST", backupsPath), ElementsAre(c.body));
  });
  // A 400 answer is echoed with its body pretty-printed and tab-indented.
  platform->failRoute("POST", backupsPath, 400, R"({"error_code":"x"})", 1);
  EXPECT_EQ(run({"create", "archive", "a", "-p", "d"}).err,
            "Error: create archive statusCode is 400, response is {\n\t\"error_code\": \"x\"\n}\n");
  // Without -p the flag parser rejects the command with the "required flag(s)" error.
  EXPECT_EQ(run({"create", "archive", "a"}).err, "Error: required flag(s) \"path\" not set\n");
}

TEST_F(ArchiveCommandsTest, ListShowsTheTable) {
  // Pads each cell with blanks to its column width, then adds a tab. A cell already wider than its
  // column gets no blanks and is never cut.
  const auto line = [](const std::vector<std::string>& cells) {
    // Two ids of two characters widen the ID column to 6.
    const std::size_t widths[] = {8, 6, 6, 10, 6, 8, 22, 22, 12, 12};
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      text += cells[i] +
              std::string(widths[i] > cells[i].size() ? widths[i] - cells[i].size() : 0, ' ') +
              "\t";
    }
    return text + "\n";
  };
  const auto result = run({"get", "archive"});
  EXPECT_EQ(result.status, 0) << result.err;
  // 2048 bytes prints as 2.00KB and 5 as 5.00B. ISO times become "YYYY-MM-DD hh:mm:ss", and a
  // start time that cannot be parsed prints as "--".
  EXPECT_EQ(result.out, line({"Name", "Region", "ID", "Type", "Size", "Operator", "Start Time",
                              "End Time", "Archive Days", "Storage Type"}) +
                            line({"n-a1", "r1", "a1", "BACKUP", "2.00KB", "alice",
                                  "2024-01-01 00:00:00", "2024-01-02 00:00:00", "7", "COLD"}) +
                            line({"n-a2", "r1", "a2", "BACKUP", "5.00B", "alice", "--",
                                  "2024-01-02 00:00:00", "7", "COLD"}));
  const auto sent = requestsTo("GET", backupsPath);
  ASSERT_EQ(sent.size(), 1u);
  // With no flags the list asks for 10 rows from offset 0, newest end_time first.
  EXPECT_EQ(sent[0].query, "limit=10&offset=0&sort_dir=desc&sort_key=end_time");

  // A count of 0 wins over a non-empty backups array.
  platform->failRoute("GET", backupsPath, 200, R"({"count":0,"backups":[{"id":"x"}]})", 1);
  EXPECT_EQ(run({"get", "archive"}).out, "there is no archive currently!\n");
  // An empty error body leaves nothing after "response is ".
  platform->failRoute("GET", backupsPath, 500, "", 1);
  EXPECT_EQ(run({"get", "archive"}).err,
            "Error: list archive failed, statusCode is 500, response is \n");
}

TEST_F(ArchiveCommandsTest, OneArchiveItsPathsAndDeletion) {
  // -k and -s feed sort_key and sort_dir. The detail prints the stored record without project_id,
  // with tab indents.
  const auto shown = run({"get", "archive", "a2", "-l", "1", "-k", "name", "-s", "asc"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(
      shown.out,
      "{\n\t\"id\": \"a2\",\n\t\"name\": \"n-a2\",\n\t\"type\": \"BACKUP\",\n\t\"region\": "
      "\"r1\",\n\t\"paths\": [\n\t\t\"data/x\"\n\t],\n\t\"start_time\": \"bad\",\n\t"
      "\"end_time\": \"2024-01-02T00:00:00Z\",\n\t\"archive_days\": 7,\n\t\"size\": 5,\n\t"
      "\"description\": \"\",\n\t\"operator_name\": \"alice\",\n\t\"storage_type\": \"COLD\"\n}\n");
  // The detail searches the first 1000, whatever --limit says.
  EXPECT_EQ(requestsTo("GET", backupsPath).back().query,
            "limit=1000&offset=0&sort_dir=asc&sort_key=name");
  EXPECT_EQ(run({"get", "archive", "zz"}).err, "Error: the archive with id zz does not exist\n");

  // -d sends a separate request to the archive's paths route and prints its answer as compact
  // JSON.
  const auto paths = run({"get", "archive", "a1", "-d"});
  EXPECT_EQ(paths.out, "{\"count\":1,\"paths\":[\"data/x\"]}\n");
  EXPECT_EQ(requestsTo("GET", backupsPath + "/a1/paths").size(), 1u);

  platform->clearRequests();
  // -d without an archive id is rejected before any request is sent.
  EXPECT_EQ(run({"get", "archive", "-d"}).err,
            "Error: the flag `data-list` needs to be used with the argument `archive-id`\n");
  EXPECT_THAT(platform->requests(), IsEmpty());

  const auto deleted = run({"delete", "archive", "a1"});
  EXPECT_EQ(deleted.out, "delete archive a1 successfully!\n");
  EXPECT_EQ(requestsTo("DELETE", backupsPath + "/a1").size(), 1u);
  // The first delete removed a1, so the second gets the platform's 404.
  EXPECT_EQ(run({"delete", "archive", "a1"}).err,
            "Error: delete archive failed, statusCode is 404, response is {\n\t\"error_code\": "
            "\"KS.0404\",\n\t\"error_msg\": \"archive a1 does not exist\"\n}\n");
}

TEST_F(ArchiveCommandsTest, ClearRemovesTheUploadFolderWithoutFollowingLinks) {
  const fs::path home = plyx.home();
  const fs::path upload = home / ".plyx" / "checkpoint" / "upload";
  TempDir outside;
  const fs::path kept = fs::path(outside.path()) / "kept.txt";
  std::ofstream(kept) << "must stay";
  fs::create_directories(upload / "part");
  std::ofstream(upload / "part" / "chunk") << "x";
  // A link inside the upload folder points at a directory outside it. Removing the folder must
  // delete the link itself, not the file behind it.
  fs::create_directory_symlink(outside.path(), upload / "link");

  // Without -u the command fails with usage text and leaves the folder in place.
  const auto usage = runProgram({"clear"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_THAT(
      usage.err,
      StartsWith("Error: delete the checkpoint dir needs flage --upload\nUsage:\n  plyx clear"));
  EXPECT_TRUE(fs::exists(upload));

  const auto first = runProgram({"clear", "-u"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "delete the upload dir for checkpoint successfully!\n");
  EXPECT_FALSE(fs::exists(upload));
  // Only the upload folder goes; its parent checkpoint folder and the linked-to file remain.
  EXPECT_TRUE(fs::exists(home / ".plyx" / "checkpoint"));
  EXPECT_TRUE(fs::exists(kept));

  // Once the folder is already gone, the long flag still exits 0 and says so instead of failing.
  const auto second = runProgram({"clear", "--upload"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out,
            "the upload dir for checkpoint does not exist, unnecessary to delete it again\n");
}

}  // namespace
}  // namespace plyx::test
