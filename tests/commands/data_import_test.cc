// import data against the platform emulator: downloads from the network and references to
// other projects' folders, their bodies, and the checks that come before any request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

using ::testing::IsEmpty;

// Each test starts with the access key configured and genomics current, whose data address is
// p-1's, as datasPath shows.
class DataImportCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    // Clearing after makeCurrent keeps the setup's own requests out of the IsEmpty checks below.
    platform->clearRequests();
  }

  // Tests match it with ".*" after it, so one pattern covers both the import-from-network and
  // quote endpoints.
  std::string datasPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/datas";
};

TEST_F(DataImportCommandsTest, LocalChecksComeBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Twelve network sources pass the limit of ten and 51 quote sources pass the limit of fifty, so
  // each list trips only its own count check.
  std::vector<std::string> twelve = {"import", "data"};
  for (int i = 0; i < 12; ++i) twelve.push_back("http://x/" + std::to_string(i));
  std::vector<std::string> many = {"import", "data"};
  for (int i = 0; i < 51; ++i) many.push_back("genomics:/" + std::to_string(i));
  const Case cases[] = {
      {{"import", "data"}, "the number of input parameters must be greater than 1. "},
      {{"import", "data", "https://x/1"},
       "the argument <dest-dir> is required when import network data"},
      {{"import", "data", "genomics:/a:/b"},
       "spilt list not equal 2, invalid quote data:genomics:/a:/b "},
      {twelve, "the number of imported network data parameters exceeds 10. "},
      {many, "the number of imported quote data parameters exceeds 50. "},
  };
  // Each refusal exits with status 1, prints "Error: " plus the message and a newline, and sends
  // nothing to the emulator.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

TEST_F(DataImportCommandsTest, NetworkImportAndQuoteBodies) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string body;
    std::string out;
  };
  const std::string imported =
      "Data importing task submitted successfully! You can go to message center to view result "
      "detail\n";
  // The first case shows "m1;" split into one md5 per URL, "" for the second, and "//in" sent as
  // "/in". A destination of "/" drops target_folder and md5s. 基因组 resolves to p-2 with leading
  // slashes cut from sub_paths. An unknown source such as QARN:bucket is sent as its own
  // quote_project_id. Network bodies end in a newline, quote bodies do not.
  const Case cases[] = {
      {{"import", "data", "https://a/x?u=1&v=<2>", "ftp://b", "//in", "-m", "m1;"},
       "/import-from-network",
       R"({"target_folder":"/in","urls":["https://a/x?u=1&v=<2>","ftp://b"],"md5s":["m1",""]})"
       "\n",
       imported},
      {{"import", "data", "http://a", "/"},
       "/import-from-network",
       R"({"urls":["http://a"]})"
       "\n",
       imported},
      {{"import", "data", "基因组:/ref", "基因组:/db"},
       "/quote",
       R"({"quote_project_id":"p-2","sub_paths":["ref","db"]})",
       "reference data successfully!\n"},
      {{"import", "data", "HTTPS://a/b", "QARN:bucket:/c"}, "", "", ""},
      {{"import", "data", "QARN:bucket:/c"},
       "/quote",
       R"({"quote_project_id":"QARN:bucket","sub_paths":["c"]})",
       "reference data successfully!\n"},
  };
  // An empty path marks the case that must be refused before any POST.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    if (c.path.empty()) {
      // A scheme in capitals is a quote source; sources of two projects are refused.
      EXPECT_EQ(result.err,
                "Error: the project HTTPS does not exist or you are not a member of "
                "this project \n");
      EXPECT_THAT(requestsTo("POST", datasPath + ".*"), IsEmpty());
      return;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto sent = requestsTo("POST", datasPath + ".*");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, datasPath + c.path);
    EXPECT_EQ(sent[0].body, c.body);
  });
  // Cleared so the IsEmpty check below sees only the mixed-project run.
  platform->clearRequests();
  EXPECT_EQ(run({"import", "data", "genomics:/a", "基因组:/b"}).err,
            "Error: only data of the same project can be referenced in batches. \n");
  EXPECT_THAT(requestsTo("POST", datasPath + ".*"), IsEmpty());
}

}  // namespace
}  // namespace plyx::test
