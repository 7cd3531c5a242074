// Data jobs: background operations the platform runs on a project's data.
#include <cstdint>
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "platform/data_job/data_job_calls.h"
#include "platform/data_job/data_job_table.h"
#include "platform/json_format.h"
#include "platform/list_pages.h"
#include "platform/local_time.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::int64Flag;
using cli::option;
using cli::stringFlag;

namespace {

// Shared by the get command and the three change commands, so all four show the same argument form
// in their usage lines.
constexpr const char* kDataJobIdUse = "data-job <data-job-id> [flags]";

// Stands for "not given" in both time bounds.
constexpr std::int64_t kNoTime = -1;

// A downloaded log may be read by the group, never run.
constexpr mode_t kLogFileMode = 0640;

// The flag values of `get data-job`, filled by cli::withOptions from the option list in
// dataJobCommands. The finish bounds stay as text until listDataJobs hands them to
// platform::readTimeFilter, so they, like the other filters, matter only when no id is given.
struct GetDataJobOptions {
  std::optional<std::int32_t> limit;
  std::int32_t offset = 0;
  std::string name;
  std::string type;
  std::string status;
  std::int64_t beginTime = kNoTime;
  std::int64_t endTime = kNoTime;
  std::string creator;
  std::string file;
  bool log = false;
  std::string finishFromTime;
  std::string finishToTime;
  bool all = false;
};

// The check step of `get data-job`. The --file output refusal comes first and runs whether or not
// an id is given. After it, a call with an id passes, and one without an id is refused for --log
// (tested first) or --file, because both act on a single job.
void validateFlags(cli::Invocation& inv, const GetDataJobOptions& o) {
  if (!o.file.empty()) refuseOutputWith(inv, "file");
  if (!inv.args().empty()) return;
  if (o.log)
    throw runtime::CommandError("the flag `log` needs to be used with the argument `data-job-id`");
  if (!o.file.empty()) {
    throw runtime::CommandError("the flag `file` needs to be used with the argument `data-job-id`");
  }
}

// Turns the sentinel into an empty bound so the filter leaves it out; any other number passes
// unchanged. The default -1 gives nullopt, while --begin-time 0 gives a bound of 0.
std::optional<std::int64_t> givenTime(std::int64_t value) {
  return value == kNoTime ? std::nullopt : std::optional(value);
}

// The no-id path of getDataJob: every filter flag goes into one DataJobFilter, and --all goes to
// listDataJobPages alongside it.
void listDataJobs(cli::Invocation& inv, const GetDataJobOptions& o) {
  const platform::DataJobFilter filter{.limit = o.limit,
                                       .offset = o.offset,
                                       .creator = o.creator,
                                       .name = o.name,
                                       .status = o.status,
                                       .type = o.type,
                                       .fromTime = givenTime(o.beginTime),
                                       .toTime = givenTime(o.endTime),
                                       .finishFromTime = platform::readTimeFilter(o.finishFromTime),
                                       .finishToTime = platform::readTimeFilter(o.finishToTime)};
  const auto list = platform::listDataJobPages(inv.context(), filter, o.all);
  printRecords(inv, list, [&] {
    inv.out() << (list.Count == 0 ? "there is no data job currently!\n"
                                  : platform::renderDataJobTable(list));
    // Given the number of rows received and the total Count, so remarkPartialList can tell a page
    // (say 20 of 57) from the whole list.
    remarkPartialList(inv, list.DataJobs.size(), list.Count);
  });
}

void downloadDataJobLogs(cli::Invocation& inv, const std::string& id, const std::string& path) {
  // The log is fetched in full before the write starts, so a failed request never reaches the
  // file.
  const std::string bytes = platform::getDataJobLogFile(inv.context(), id);
  // Any std::exception from the write is handed to runtime::returnFailure with its text, in both
  // of its message arguments.
  try {
    util::writeFileAtomically(path, bytes, kLogFileMode);
  } catch (const std::exception& e) {
    runtime::returnFailure(std::string("download data job logs failed, err is ") + e.what(),
                           std::string("download data job logs failed, err is ") + e.what());
  }
  inv.out() << "download the log file of data job to " << path << " successfully!\n";
}

// With no argument it lists. With an id, the flags pick one of three reads, and --log is tested
// first, so `--log --file x` shows the checkpoints and writes no file.
void getDataJob(cli::Invocation& inv, const GetDataJobOptions& o) {
  if (inv.args().empty()) {
    listDataJobs(inv, o);
    return;
  }
  const std::string& id = inv.args().front();
  const auto& ctx = inv.context();
  if (o.log) {
    const auto checkpoints = platform::getDataJobCheckpoints(ctx, id);
    printRecords(inv, checkpoints, [&] {
      inv.out() << (checkpoints.Count == 0 ? "there is no data job execution log currently!\n"
                                           : platform::renderCheckpoints(checkpoints));
    });
  } else if (!o.file.empty()) {
    downloadDataJobLogs(inv, id, o.file);
  } else {
    const std::string detail = platform::getDataJobDetail(ctx, id);
    printJsonText(inv, detail, [&] {
      try {
        // The detail is re-indented with two spaces. Text that fails to indent surfaces as a
        // CommandError carrying the indent error's message.
        inv.out() << platform::indentJson(detail, "  ") << "\n";
      } catch (const platform::JsonIndentError& e) {
        throw runtime::CommandError(e.what());
      }
    });
  }
}

/// The run step of a change of one data job, and the word its success line starts with.
cli::Handler changeDataJob(void (*change)(const runtime::Context&, const std::string&),
                           std::string word) {
  // The lambda keeps its own copies of change and word because it runs after changeCommand has
  // returned. The spec asks for exactly one argument through exactArgs(1), which front() relies
  // on.
  return [change, word](cli::Invocation& inv) {
    const std::string& id = inv.args().front();
    change(inv.context(), id);
    inv.out() << word << " data job " << id << " successfully!\n";
  };
}

// The spec shared by delete, retry and cancel. parent is both the group the command joins and the
// success word, so `retry data-job 42` ends with "retry data job 42 successfully!".
cli::CommandSpec changeCommand(std::string parent, std::string shortText,
                               void (*change)(const runtime::Context&, const std::string&)) {
  cli::CommandSpec spec{.parent = parent,
                        .use = kDataJobIdUse,
                        .shortText = std::move(shortText),
                        .changes = cli::Changes::Platform,
                        .args = cli::exactArgs(1),
                        .argValues = {cli::namesOf(names::kDataJob)},
                        .projectFlag = true,
                        .needsCurrentProject = true,
                        .needsToken = true};
  spec.run = changeDataJob(change, parent);
  return spec;
}

}  // namespace

// Four specs: the get command, wrapped with record output and the validateFlags check, and one
// change command for each of the three platform calls.
std::vector<cli::CommandSpec> dataJobCommands() {
  using O = GetDataJobOptions;
  return {
      withRecordOutput(cli::withOptions<O>(
          {.parent = "get",
           .use = kDataJobIdUse,
           .shortText = "get data job detail or list data jobs...",
           .args = cli::oneOfArgs(0, 1),
           .argValues = {cli::namesOf(names::kDataJob)},
           .projectFlag = true,
           .needsCurrentProject = true},
          {option(&O::limit, int32Flag("limit", 'l', platform::kDataJobPageRows,
                                       "the limit number of data jobs")),
           option(&O::offset, int32Flag("offset", 'o', 0, "the offset of data jobs")),
           option(&O::name, stringFlag("name", 'n', "", "the name of data job")),
           option(&O::type, stringFlag("type", 't', "", "the type of data job")),
           option(&O::status, stringFlag("status", 's', "", "the status of data job")),
           option(&O::beginTime,
                  int64Flag("begin-time", 'b', kNoTime, "the from time of the data job")),
           option(&O::endTime, int64Flag("end-time", 'e', kNoTime, "the to time of the data job")),
           option(&O::creator, stringFlag("creator", 'c', "", "the creator of data job")),
           cli::completing(option(&O::file, stringFlag("file", 'f', "",
                                                       "the path to storage the log of data job")),
                           cli::fileNames()),
           option(&O::log, boolFlag("log", 'g', false, "to get the log of data job")),
           option(&O::finishFromTime,
                  stringFlag("finish-from-time", 'x', "",
                             "the finish from time of the data job, example:2006-01-02 15:04:05")),
           option(&O::finishToTime,
                  stringFlag("finish-to-time", 'y', "",
                             "the finish to time of the data job, example:2006-01-02 15:04:05")),
           option(&O::all, boolFlag("all", 0, false, kAllPagesHelp))},
          getDataJob, validateFlags)),
      changeCommand("delete", "delete a data job", platform::deleteDataJob),
      changeCommand("retry", "run the data job again", platform::retryDataJob),
      changeCommand("cancel", "cancel the data job", platform::cancelDataJob),
  };
}

}  // namespace plyx::commands
