#include "platform/job/job_export.h"

#include <malloc.h>

#include <ctime>
#include <ostream>
#include <regex>
#include <system_error>

#include "config/user_config.h"
#include "platform/input_file.h"
#include "platform/job/job_archive.h"
#include "platform/job/job_calls.h"
#include "platform/job/job_detail.h"
#include "platform/job/job_export_csv.h"
#include "platform/record.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"
#include "util/json_text.h"
#include "util/logger.h"
#include "util/ordered_workers.h"

namespace plyx::platform {
namespace {

// Anyone may read an export.
constexpr mode_t kExportMode = 0644;
// How many later seconds are tried when the name of this one is taken.
constexpr int kNameAttempts = 60;

/// What one job adds to the export.
struct ExportedJob {
  std::string csvRow;
  ZipEntry yaml;
};

// The command shell logs the failure it reports.
[[noreturn]] void fail(const std::string& message) {
  throw runtime::CommandError(message);
}

// Entry names come from the platform; a name that could climb out of the folder it is
// unpacked into, or that some systems could not create, is refused.
void checkEntryId(const std::string& id) {
  static const std::regex kSafe("[A-Za-z0-9._-]+");
  if (id == "." || id == ".." || !std::regex_match(id, kSafe)) {
    fail("export job failed, the job id \"" + id + "\" cannot name a file in the archive");
  }
}

ExportedJob exportedJob(const runtime::Context& ctx, const std::string& id) {
  JobDetail job = getJobDetail(ctx, id, JobDetailWords::Export);
  nameLocalDisk(job);
  checkEntryId(job.Id);
  std::string yaml;
  try {
    yaml = recordYaml(job);
  } catch (const std::exception& e) {
    fail(std::string("yaml marshal get job res failed ") + e.what());
  }
  // Every job's text waits in memory for the archive; keep no spare capacity with it.
  yaml.shrink_to_fit();
  return {jobCsvRow(job), {job.Id + ".yaml", std::move(yaml)}};
}

std::string timeStamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

std::string writeExport(const runtime::Context& ctx, const std::string& archive) {
  auto when = ctx.now ? ctx.now() : std::chrono::system_clock::now();
  const std::string folder = ctx.workingFolder.empty() ? "." : ctx.workingFolder;
  for (int attempt = 0;; ++attempt) {
    const std::string path = folder + "/jobInfo-" + timeStamp(when) + ".zip";
    try {
      util::writeNewFileAtomically(path, archive, kExportMode);
      return path;
    } catch (const std::system_error& e) {
      if (e.code() != std::errc::file_exists || attempt + 1 == kNameAttempts) fail(e.what());
    }
    when += std::chrono::seconds(1);
  }
}

}  // namespace

std::optional<std::string> exportRoleRefusal(const config::UserConfig& settings,
                                             const ProjectListResponse& projects) {
  for (const auto& project : projects.List) {
    if (project.ProjectId != settings.CurrentProjectId) continue;
    if (project.Role.empty()) return "export job failed, empty role cannot export job";
    if (project.Role == "Viewer" || project.Role == "Uploader") {
      return "export job failed, " + project.Role + " cannot export job";
    }
    return std::nullopt;
  }
  return "not in any project currently, please fill in the <project-name> argument or switch to "
         "a project first";
}

std::vector<std::string> splitExportIds(const std::string& ids) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = ids.find(';', start);
    pieces.push_back(ids.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

std::vector<std::string> readExportSelection(const std::string& path) {
  if (auto problem = validateFile(path)) fail("check export job flag --ipf -- failed, " + *problem);
  std::string text;
  try {
    text = util::readFile(path);
  } catch (const std::exception& e) {
    fail("read file  " + path + " failed " + e.what());
  }
  std::map<std::string, std::string> selection;
  try {
    selection = util::parseJson(text).get<std::map<std::string, std::string>>();
  } catch (const std::exception& e) {
    fail(std::string("export job read flag --file Unmarshal json failed ") + e.what());
  }
  const auto ids = selection.find("ids");
  return ids == selection.end() ? std::vector<std::string>{} : splitExportIds(ids->second);
}

std::string exportJobs(const runtime::Context& ctx, const std::vector<std::string>& ids) {
  std::vector<ExportedJob> jobs(ids.size());
  // Drawn on the unfiltered standard error: the carriage return is the display's own.
  std::ostream* progress = ids.empty() ? nullptr : ctx.errTerminal;
  // Each reader thread would get a heap of its own, each keeping freed pages (about 1.5 MiB
  // for a dozen readers); they wait on the network, so two heaps serve them as fast.
  mallopt(M_ARENA_MAX, 2);
  util::runInOrder(
      ids.size(), kExportFetchesInFlight,
      [&](std::size_t i) { jobs[i] = exportedJob(ctx, ids[i]); },
      [&](std::size_t done) {
        if (progress)
          *progress << "\rreading job details " << done << "/" << ids.size() << std::flush;
      });
  if (progress) *progress << "\n";

  std::string csv = jobCsvHeader();
  std::vector<ZipEntry> details;
  details.reserve(jobs.size());
  for (auto& job : jobs) {
    csv += job.csvRow;
    details.push_back(std::move(job.yaml));
  }
  jobs.clear();
  std::string archive;
  try {
    std::vector<ZipEntry> outer{{"jobInfo.csv", std::move(csv)}, {"jobDetails.zip", ""}};
    try {
      outer[1].bytes = zipArchive(details);
    } catch (const ZipArchiveError& e) {
      fail(std::string("close zipWriterYaml failed ") + e.what());
    }
    details.clear();
    archive = zipArchive(outer);
  } catch (const ZipArchiveError& e) {
    fail(std::string("close zipWriter failed ") + e.what());
  }
  return writeExport(ctx, archive);
}

}  // namespace plyx::platform
