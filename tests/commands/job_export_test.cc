// export job against the platform emulator: the role and selection checks, the archive's
// CSV table and inner archive of YAML details (read back with libzip), the file's name,
// mode and the rule that an earlier export is never replaced.
#include "platform/job/job_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "job_fixture.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// One entry of an archive: its content and compression method.
struct Entry {
  // The entry's uncompressed content, as zip_fread returns it.
  std::string bytes;
  // The libzip compression method id taken from zip_stat, which the tests compare with
  // ZIP_CM_DEFLATE.
  int method;
};

/// The entries of a zip archive in their order; fails the test for a damaged one.
std::vector<std::pair<std::string, Entry>> unzip(const std::string& archive) {
  // Stays empty when the archive cannot be opened, so a caller's size assertion fails as well.
  std::vector<std::pair<std::string, Entry>> entries;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays owned by the std::string argument.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a truncated export
  // fails here instead of yielding wrong entries. The open is skipped when the source could not be
  // created.
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (zip == nullptr) {
    ADD_FAILURE() << "not a zip archive: " << zip_error_strerror(&error);
    // After a failed open the source still belongs to the caller and is freed here. After a
    // successful open, zip_close below releases it.
    if (source) zip_source_free(source);
    return entries;
  }
  // Entries are visited by index, which is their stored order, so the tests can check the order
  // the export wrote them in.
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
    // The buffer is sized to the uncompressed size reported by zip_stat, so one zip_fread fills
    // it.
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    entries.push_back({stat.name, {bytes, stat.comp_method}});
  }
  zip_close(zip);
  return entries;
}

// Only the entry names, in archive order, for matching with ElementsAre.
std::vector<std::string> names(const std::vector<std::pair<std::string, Entry>>& entries) {
  std::vector<std::string> all;
  for (const auto& [name, entry] : entries) all.push_back(name);
  return all;
}

// A fixed clock and two seeded jobs. job-1 carries tasks and runtime info for the running-steps,
// log-link and acceleration columns. job-2 has a name that needs CSV quoting and its own timeout.
class JobExportTest : public JobCommandsTest {
 protected:
  void SetUp() override {
    JobCommandsTest::SetUp();
    // 2024-05-06 07:08:09 in the runs' time zone (UTC).
    inProcess.clock = [] { return std::chrono::system_clock::from_time_t(1714979289); };
    // t1 and t2 run under the same comma-holding display name, so the expected Running Steps cell
    // lists that name once. t3 has no display name and falls back to its app name. The succeeded
    // t4 is left out. An empty sub-task log link is skipped in the Log Link cell.
    seedJobs({job("job-1", "first",
                  {{"status", "Running"},
                   {"priority", 4},
                   {"io_acc_info", {{"id", "00000000-0000-0000-0000-000000000000"}}},
                   {"tasks",
                    {{{"task_name", "t1"}, {"display_name", "align, reads"}},
                     {{"task_name", "t2"}, {"display_name", "align, reads"}},
                     {{"task_name", "t3"}, {"app_info", {{"app_name", "sort"}}}},
                     {{"task_name", "t4"}, {"display_name", "done"}}}},
                   {"task_runtime_info",
                    {{{"task_name", "t1"},
                      {"status", "RUNNING"},
                      {"sub_tasks",
                       {{{"log_storage_link", "https://logs/1"}},
                        {{"log_storage_link", ""}},
                        {{"log_storage_link", "https://logs/2"}}}}},
                     {{"task_name", "t2"}, {"status", "RUNNING"}},
                     {{"task_name", "t3"},
                      {"status", "RUNNING"},
                      {"sub_tasks", {{{"log_storage_link", "https://logs/3"}}}}},
                     {{"task_name", "t4"}, {"status", "SUCCEEDED"}}}}}),
              job("job-2", " spaced \"name\"", {{"status", "Succeeded"}, {"timeout", 60}})});
  }

  // The file name carries the clock's stamp as digits from year down to second with no separators,
  // and the file sits in the tool's home folder.
  std::string exportPath(const std::string& stamp) const {
    return plyx.home() + "/jobInfo-" + stamp + ".zip";
  }
};

// The ids are given in the reverse of seeding order. Both the CSV rows and the inner YAML entries
// follow the order given, not the platform's order.
TEST_F(JobExportTest, WritesTheTableAndTheDetailsOfTheSelectionInOrder) {
  const auto result = run({"export", "job", "--ids", "job-2;job-1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "export job successfully!\n");
  EXPECT_EQ(result.err, "");
  const std::string path = exportPath("20240506070809");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Only the permission bits are compared: readable by all, writable only by the owner.
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  const auto outer = unzip(readFileText(path));
  EXPECT_THAT(names(outer), ElementsAre("jobInfo.csv", "jobDetails.zip"));
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[0].second.method, ZIP_CM_DEFLATE);
  EXPECT_EQ(outer[1].second.method, ZIP_CM_DEFLATE);
  // Fields holding a comma or a quote are quoted, with inner quotes doubled: job-2's name and
  // output dir, and job-1's running steps. job-2 has no tasks, so Running Steps and Log Link are
  // empty, and its priority keeps the fixture's 0. The header, double space included, is matched
  // byte for byte.
  EXPECT_EQ(outer[0].second.bytes,
            "Job ID,Job Name,Status,Created Time,Finished Time,Workflow ID,Workflow Name,"
            "Workflow Version,Running Steps,Output Directory,Priority,Time Out,IO Acceleration  "
            "Info,Log Link\n"
            "job-2,\" spaced \"\"name\"\"\",Succeeded,2024-05-06T07:08:09Z,,wf-1,align,1.0.0,,"
            "\"/out/ spaced \"\"name\"\"\",0,60,,\n"
            "job-1,first,Running,2024-05-06T07:08:09Z,,wf-1,align,1.0.0,\"align, reads;sort\","
            "/out/first,4,1440,local_disk,https://logs/1;https://logs/2;https://logs/3\n");

  // The second outer entry is itself a zip archive and is unpacked the same way.
  const auto inner = unzip(outer[1].second.bytes);
  EXPECT_THAT(names(inner), ElementsAre("job-2.yaml", "job-1.yaml"));
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[1].second.method, ZIP_CM_DEFLATE);
  EXPECT_THAT(inner[1].second.bytes, HasSubstr("io_acc_info:\n  id: local_disk\n"));
  // Keys come out sorted, so create_time leads, and its time value is quoted.
  EXPECT_THAT(inner[1].second.bytes, StartsWith("create_time: \"2024-05-06T07:08:09Z\"\n"));

  std::vector<std::string> paths;
  // One detail GET per selected job is expected; the paths are only counted.
  for (const auto& r : requestsTo("GET", jobsPath + "/.*")) paths.push_back(r.path);
  EXPECT_EQ(paths.size(), 2u);
  for (const auto& r : requestsTo("GET", jobsPath + "/.*")) {
    // Each detail read asks for log info through this header, which is what fills the Log Link
    // column.
    EXPECT_EQ(r.header("X-Addition-Info"), "LOG");
  }
}

TEST_F(JobExportTest, NeverReplacesAnEarlierExport) {
  const std::string taken = exportPath("20240506070809");
  // A file already holding the stamp's name must be left untouched.
  std::ofstream(taken) << "earlier";
  const auto result = run({"export", "job", "-i", "job-1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFileText(taken), "earlier");
  // Although the clock does not move, the export takes the name one second later than the taken
  // one.
  EXPECT_THAT(names(unzip(readFileText(exportPath("20240506070810")))),
              ElementsAre("jobInfo.csv", "jobDetails.zip"));
}

TEST_F(JobExportTest, SelectionFileGivesTheIds) {
  // The selection file is JSON whose "ids" string is read like an --ids value; other members are
  // ignored.
  const auto selected =
      run({"export", "job", "-f", file("ids.json", R"({"ids":"job-1","other":"x"})")});
  EXPECT_EQ(selected.status, 0) << selected.err;
  const auto outer = unzip(readFileText(exportPath("20240506070809")));
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_THAT(names(unzip(outer[1].second.bytes)), ElementsAre("job-1.yaml"));

  // Without "ids": the header alone and an empty inner archive.
  std::filesystem::remove(exportPath("20240506070809"));
  // A file without "ids" is not an error; it simply selects nothing.
  const auto none = run({"export", "job", "-f", file("none.json", R"({"other":"x"})")});
  EXPECT_EQ(none.status, 0) << none.err;
  const auto empty = unzip(readFileText(exportPath("20240506070809")));
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_THAT(empty[0].second.bytes, StartsWith("Job ID,"));
  // Exactly one newline means the table holds only its header row.
  EXPECT_EQ(std::count(empty[0].second.bytes.begin(), empty[0].second.bytes.end(), '\n'), 1);
  EXPECT_THAT(unzip(empty[1].second.bytes), IsEmpty());
}

TEST_F(JobExportTest, FailuresLeaveNoFile) {
  // A job whose id contains a space is seeded so that reading it succeeds and only naming its
  // archive entry refuses it.
  auto document = platform->state().seed();
  document["jobs"].push_back(job("a b", "odd id"));
  platform->state().reset(document);
  // The cases cover neither or both selection flags, an unknown job whose 404 body is passed
  // through, an id unfit for an entry name, an "ids" of the wrong JSON type, and a selection file
  // that does not exist.
  const std::vector<CommandCase> cases = {
      {{"export", "job"}, 1, "", "Error: export job command needs one flag with --ids or --file\n"},
      {{"export", "job", "-i", "job-1", "-f", "x.json"},
       1,
       "",
       "Error: export job command needs one flag with --ids or --file\n"},
      {{"export", "job", "-i", "job-1;nope"},
       1,
       "",
       "Error: get job detail failed, error is get job result failed statusCode 404 resp: {\n\t"
       "\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"job nope does not exist\"\n}\n"},
      {{"export", "job", "-i", "job-1;a b"},
       1,
       "",
       "Error: export job failed, the job id \"a b\" cannot name a file in the archive\n"},
      {{"export", "job", "-f", file("bad.json", R"({"ids":["job-1"]})")},
       1,
       "",
       "Error: export job read flag --file Unmarshal json failed [json.exception.type_error.302] "
       "type must be string, but is array\n"},
      {{"export", "job", "-f", folder.path() + "/absent.json"},
       1,
       "",
       "Error: check export job flag --ipf -- failed, validate filepath " + folder.path() +
           "/absent.json No such file or directory\n"},
  };
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // Whichever step fails, no export file appears under the stamp's name.
    EXPECT_FALSE(std::filesystem::exists(exportPath("20240506070809")));
  });
  // Two ";" in a row ask the platform for an empty id, which fails the whole export.
  const auto gap = run({"export", "job", "-i", "job-1;;job-2"});
  EXPECT_EQ(gap.status, 1);
  EXPECT_THAT(gap.err, StartsWith("Error: get job detail failed, error is "));
  EXPECT_FALSE(std::filesystem::exists(exportPath("20240506070809")));
  // Not even a temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(plyx.home())) {
    // Any file left behind whose name contains jobInfo, partial or temporary, fails the test.
    EXPECT_EQ(entry.path().filename().string().find("jobInfo"), std::string::npos) << entry.path();
  }
}

TEST_F(JobExportTest, ViewersAndUploadersMayNotExport) {
  for (const std::string role : {"Viewer", "Uploader"}) {
    auto document = platform->state().seed();
    // Replaces the first project's role list so that the user holds only this one role.
    document["projects"][0]["roles"] = {{{"role_type", role}, {"users", {{{"id", "u-alice"}}}}}};
    platform->state().reset(document);
    // Requests from the previous iteration are dropped, so the emptiness check sees only this
    // run's requests.
    platform->clearRequests();
    const auto result = run({"export", "job", "-i", "job-1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: export job failed, " + role + " cannot export job\n");
    // The role is refused before any job is read.
    EXPECT_THAT(requestsTo("GET", jobsPath + ".*"), IsEmpty());
  }
}

TEST_F(JobExportTest, ProgressIsDrawnOnlyOnATerminal) {
  // Without a terminal on stderr, nothing is written there at all.
  EXPECT_EQ(run({"export", "job", "-i", "job-1;job-2"}).err, "");
  // The first run's file is removed so that the second run gets the same stamp.
  std::filesystem::remove(exportPath("20240506070809"));
  inProcess.errIsTerminal = true;
  const auto shown = run({"export", "job", "-i", "job-1;job-2"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // On a terminal the counter is redrawn in place after a carriage return and ends with a newline;
  // 2/2 counts the two selected ids.
  EXPECT_THAT(shown.err, HasSubstr("\rreading job details 2/2\n"));
}

// Detail reads that meet a busy gateway or a closed connection are read again: every job
// is in the archive, each read succeeded once.
TEST_F(JobExportTest, TransientFailuresOfDetailReadsAreRidden) {
  // Both detail paths answer 503 on every second read.
  busyEverySecondRead(jobsPath + "/job-[12]");
  // job-1's reads also meet a closed connection, as the comment above the test describes.
  platform->dropRoute("GET", jobsPath + "/job-1", 1);
  const auto result = run({"export", "job", "--ids", "job-2;job-1"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto outer = unzip(readFileText(exportPath("20240506070809")));
  ASSERT_EQ(outer.size(), 2u);
  // Reads that were retried still keep the requested order in the archive.
  EXPECT_THAT(names(unzip(outer[1].second.bytes)), ElementsAre("job-2.yaml", "job-1.yaml"));
}

// Reads held back by a slow link overlap, but never more of them than the limit: the
// emulator counts the detail reads it serves at once.
TEST_F(JobExportTest, DetailReadsInFlightStayWithinTheLimit) {
  std::vector<nlohmann::json> many;
  std::string ids;
  // Three times the limit of jobs, so reads must wait for a free slot more than once.
  for (std::size_t i = 0; i < 3 * plyx::platform::kExportFetchesInFlight; ++i) {
    many.push_back(job("job-" + std::to_string(i), "job " + std::to_string(i), {}));
    // Joins the ids with ';' and puts no separator before the first.
    ids += (i == 0 ? "" : ";") + many.back()["id"].get<std::string>();
  }
  seedJobs(many);
  // Every detail read is held back by the emulator, so reads overlap while in flight.
  platform->delayRoute("GET", jobsPath + "/job-.*", 100);
  platform->clearRequests();
  const auto result = run({"export", "job", "--ids", ids});
  EXPECT_EQ(result.status, 0) << result.err;
  // Each job is read exactly once; the concurrency adds no duplicate reads.
  EXPECT_EQ(requestsTo("GET", jobsPath + "/job-.*").size(), many.size());
  const int limit = static_cast<int>(plyx::platform::kExportFetchesInFlight);
  EXPECT_LE(platform->peakRequestsInProgress(), limit);
  // A peak above 1 shows the reads did run in parallel and were not made one at a time.
  EXPECT_GT(platform->peakRequestsInProgress(), 1);
}

}  // namespace
}  // namespace plyx::test
