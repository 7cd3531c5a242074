// Jobs: runs of workflows in a project, their control, queries, task queries and export.
#include <unistd.h>

#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/job_wait.h"
#include "commands/outage_watch.h"
#include "commands/record_output.h"
#include "net/language.h"
#include "platform/call.h"
#include "platform/current_project.h"
#include "platform/input_file.h"
#include "platform/job/job_builder.h"
#include "platform/job/job_calls.h"
#include "platform/job/job_detail.h"
#include "platform/job/job_export.h"
#include "platform/job/job_list_query.h"
#include "platform/job/job_table.h"
#include "platform/job/job_template.h"
#include "platform/job/job_timeline.h"
#include "platform/job/job_usage.h"
#include "platform/job/job_wait.h"
#include "platform/key_value_args.h"
#include "platform/list_pages.h"
#include "platform/project/project_lookup.h"
#include "platform/record.h"
#include "platform/task/task_calls.h"
#include "platform/task/task_log.h"
#include "platform/task/task_log_follow.h"
#include "platform/task/task_selector.h"
#include "platform/task/task_tables.h"
#include "platform/transient_call_error.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/environment_variable.h"
#include "util/locale_charset.h"
#include "util/logger.h"
#include "util/pause.h"
#include "util/terminal_columns.h"

namespace plyx::commands {

namespace {

/// Binds `option`, a flag of one part of the options, to that part of `O`.
template <class O, class Part>
cli::Option<O> partOf(Part O::*part, cli::Option<Part> option) {
  // The reader is moved out of `option` so the new lambda owns it; the returned option applies
  // that reader to the member `part` of the whole options object. A flag written for JobFlags or
  // JobListFilters can then fill that part inside CreateJobOptions or GetJobOptions.
  auto readPart = std::move(option.read);
  return {std::move(option.flag),
          [part, readPart](O& o, const cli::Invocation& inv) { readPart(o.*part, inv); }};
}

// ---- create job

struct CreateJobOptions {
  // Handed whole to platform::buildJob in createJob after checkCreateJob has checked it.
  platform::JobFlags job;
  bool wait = false;
  // The raw text of --wait-timeout; it is parsed by waitTimeout, and empty means the wait has no
  // bound.
  std::string waitTimeout;
};

// Used when --timeout was not given; it equals the flag's own default text "1440", so the range
// check below sees the same value either way.
constexpr std::int32_t kDefaultTimeout = 1440;

// Runs before createJob and refuses in a fixed order: stray arguments, timeout range, priority
// range, an unusable YAML file, the YAML/workflow choice, a missing name, both input forms, then
// the wait flags. Each refusal exits through failWithUsage or runtime::fail, so createJob only
// ever sees flags that passed every step.
void checkCreateJob(cli::Invocation& inv, const CreateJobOptions& o) {
  const platform::JobFlags& job = o.job;
  if (!inv.args().empty())
    cli::failWithUsage(inv.command(), "create job not needs  arguments", runtime::Logged::yes);
  // Example: no --timeout gives 1440, which passes; --timeout 0 or 144001 fails.
  const std::int32_t timeout = job.timeout.value_or(kDefaultTimeout);
  if (timeout < 1 || timeout > 144000) {
    cli::failWithUsage(inv.command(), "create job with flag timeout limit [1-144000]",
                       runtime::Logged::yes);
  }
  // An absent priority counts as 0, which is inside the range.
  const std::int32_t priority = job.priority.value_or(0);
  if (priority < 0 || priority > 9)
    cli::failWithUsage(inv.command(), "create job with flag priority limit 0-9",
                       runtime::Logged::yes);
  // The file is checked only when -y was given; the problem text from validateFile is appended to
  // the message.
  if (!job.yaml.empty()) {
    if (auto problem = platform::validateFile(job.yaml)) {
      runtime::fail("check create job flags failed, " + *problem, runtime::Logged::yes);
    }
  }
  // Comparing emptiness refuses both cases that are not exactly one: -y plus -w gives false ==
  // false, and neither gives true == true.
  if (job.yaml.empty() == job.workflow.empty()) {
    cli::failWithUsage(inv.command(),
                       "only one flag (-y or -w) is required for the submit job command ",
                       runtime::Logged::yes);
  }
  // Only a workflow-based job needs --name; a YAML job does not reach this refusal.
  if (!job.workflow.empty() && job.name.empty()) {
    cli::failWithUsage(
        inv.command(),
        "creating a job based on a workflow requires the --app or --workflow flag plus "
        "the --name flag ",
        runtime::Logged::yes);
  }
  // Giving both input forms is refused; giving neither passes.
  if (!job.input.empty() && !job.inputFile.empty()) {
    cli::failWithUsage(
        inv.command(),
        "one flag (--input or --input-file) is required for creating a job from input "
        "parameters ",
        runtime::Logged::yes);
  }
  // --wait-timeout on its own is refused, since without --wait nothing would use it.
  if (!o.waitTimeout.empty() && !o.wait)
    cli::failWithUsage(inv.command(), "--wait-timeout needs --wait", runtime::Logged::yes);
  // A malformed duration is reported here, before the job is submitted; the parsed value is
  // dropped and parsed again in createJob.
  waitTimeout(inv, o.waitTimeout);
}

void createJob(cli::Invocation& inv, const CreateJobOptions& o) {
  platform::JobDto job;
  // Only JobFlagError from buildJob becomes a usage failure; any other exception leaves this
  // function unchanged.
  try {
    job = platform::buildJob(inv.context(), o.job);
  } catch (const platform::JobFlagError& e) {
    cli::failWithUsage(inv.command(), e.what(), runtime::Logged::yes);
  }
  // The wait starts only after the job exists and its id has been printed, so a timed-out or
  // failed wait (status 2 or 1) still leaves the job created.
  const auto created = platform::createJob(inv.context(), job);
  const std::string message = "submit job succeed! job id : " + created.Id;
  inv.out() << message << "\n" << platform::renderUnboundLabels(created);
  log::info(message);
  if (o.wait) waitForJobs(inv, {created.Id}, waitTimeout(inv, o.waitTimeout));
}

// ---- cancel, retry, delete

struct CancelJobOptions {
  bool force = false;
};

void cancelJob(cli::Invocation& inv, const CancelJobOptions& o) {
  // The spec declares exactArgs(1), so front() is the one job id; --force is passed through to the
  // platform call.
  platform::cancelJob(inv.context(), inv.args().front(), o.force);
  inv.out() << "cancel job successfully!\n";
}

void retryJob(cli::Invocation& inv) {
  // As in cancelJob, exactArgs(1) in the spec guarantees the single id.
  platform::retryJob(inv.context(), inv.args().front());
  inv.out() << "retry job successfully!\n";
}

// The argument count comes first, even before the current project.
void checkDeleteJob(cli::Invocation& inv) {
  // The spec accepts any number of arguments, so the count of exactly one is enforced here, and
  // front() in deleteJob relies on it.
  if (inv.args().size() != 1) {
    cli::failWithUsage(inv.command(), "only one argument is required for the delete job command ",
                       runtime::Logged::yes);
  }
  // The delete spec does not set needsCurrentProject, so the project and configuration are checked
  // here, after the argument count.
  platform::validateProjectAndConfig(inv.context().settings);
}

void deleteJob(cli::Invocation& inv) {
  const std::string& id = inv.args().front();
  // A CallError from the platform becomes a logged failure; the success line is printed only when
  // the call returns.
  try {
    platform::deleteJob(inv.context(), id);
  } catch (const platform::CallError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  inv.out() << "delete job success! job id : " << id << "\n";
}

// ---- get job

struct GetJobOptions {
  bool sample = false;
  bool detail = false;
  bool event = false;
  std::string task;
  // Either a local path for the task log or platform::kLogToStandardOutput; it picks saveTaskLog
  // only together with --task.
  std::string log;
  bool follow = false;
  bool all = false;
  bool timeline = false;
  bool instances = false;
  bool usage = false;
  // Price text such as cpu=0.05,memory=0.01,gpu=2.5, parsed by parseUsageRates.
  std::string rates;
  // Filled through partOf; used by both the job list and --usage without job ids.
  platform::JobListFilters filters;
};

// A timeline is a drawing of one job: no other answer of `get job` goes with it.
void checkTimeline(cli::Invocation& inv, const GetJobOptions& o) {
  // This check comes before the early return so that --instances without --timeline is refused as
  // well.
  if (o.instances && !o.timeline) throw runtime::CommandError("--instances needs --timeline");
  if (!o.timeline) return;
  if (inv.args().empty()) throw runtime::CommandError("--timeline needs a job id");
  refuseOutputWith(inv, "timeline");
  // inv.changed counts a flag as soon as it was typed, even at its default value, so
  // `--sample=false` is still refused here.
  for (const char* other : {"detail", "log", "event", "task", "follow", "sample", "usage"}) {
    if (inv.changed(other)) {
      throw runtime::CommandError(
          std::string("--timeline draws the tasks of one job; it cannot be used with --") + other);
    }
  }
}

platform::UsageRates usageRates(const GetJobOptions& o) {
  // A UsageRatesError becomes a CommandError, so a bad --rates text reports like any other flag
  // problem.
  try {
    return platform::parseUsageRates(o.rates);
  } catch (const platform::UsageRatesError& e) {
    throw runtime::CommandError(e.what());
  }
}

// --usage prints a report of its own, for one job, several or the list.
void checkUsage(cli::Invocation& inv, const GetJobOptions& o) {
  // Without --usage, both --rates and csv output are refused, since only the usage report reads
  // them.
  if (!o.usage) {
    if (inv.changed("rates")) throw runtime::CommandError("--rates needs --usage");
    if (csvOutputAsked(inv)) throw runtime::CommandError("--output csv needs --usage");
    return;
  }
  // The usage report replaces every other answer, so every flag that would pick another branch is
  // refused, as is --jq.
  if (o.sample || o.detail || o.event || !o.task.empty() || !o.log.empty() || o.follow ||
      !outputChoice(inv).jq.empty()) {
    throw runtime::CommandError(
        "--usage prints a report of its own; it cannot be used with --sample, --detail, "
        "--event, --task, --log, --follow or --jq");
  }
  // The rates are parsed here only to refuse bad text before any call; showJobUsage parses them
  // again.
  if (!o.rates.empty()) usageRates(o);
}

void checkGetJob(cli::Invocation& inv, const GetJobOptions& o) {
  // The timeline and usage checks run first, so their more specific messages win over the general
  // ones below.
  checkTimeline(inv, o);
  checkUsage(inv, o);
  // These four flags pick answers about one job, so with no argument they would fall through to
  // the job list unnoticed.
  const bool needsJob = o.event || o.detail || !o.log.empty() || !o.task.empty();
  if (inv.args().empty() && needsJob) {
    throw runtime::CommandError(
        "the flags include --event, --detail, --log and --task should used together with the "
        "argument <job id>");
  }
  // Following needs both the job and the task whose log grows.
  if (o.follow && (inv.args().empty() || o.task.empty())) {
    throw runtime::CommandError("--follow needs a job id and --task");
  }
  if (o.follow && !o.log.empty()) {
    throw runtime::CommandError(
        "--follow prints the log on standard output; it cannot be used "
        "with --log");
  }
  // Each of these answers prints plain text or a file, so a record output choice is refused with
  // each one.
  if (o.sample) refuseOutputWith(inv, "sample");
  if (!o.log.empty()) refuseOutputWith(inv, "log");
  if (o.follow) refuseOutputWith(inv, "follow");
  if (o.event && !o.task.empty()) refuseOutputWith(inv, "task");
  // With a job id, --sample and --detail would each pick a different answer, so the pair is
  // refused.
  if (inv.args().size() == 1 && o.sample && o.detail) {
    throw runtime::CommandError(
        "when the job ID is specified, the details or templates cannot be obtained at the same "
        "time");
  }
}

// The answers of `get job`, one function each; getJobBranch picks the one to give.
using GetJobBranch = void (*)(cli::Invocation&, const GetJobOptions&);

void showJobTemplate(cli::Invocation& inv, const GetJobOptions&) {
  // The template text depends on the system language reported by net::getSystemLanguage.
  inv.out() << platform::jobTemplate(net::getSystemLanguage()) << "\n";
}

void showJobList(cli::Invocation& inv, const GetJobOptions& o) {
  // --all makes listJobPages fetch every page; otherwise the limit and offset filters bound one
  // page.
  const auto list = platform::listJobPages(inv.context(), o.filters, o.all);
  // printRecords receives the list for record formats and a function for the human table; the
  // remark compares the jobs shown with the total Count, e.g. 10 of 37.
  printRecords(inv, list, [&] {
    inv.out() << platform::renderJobTable(list);
    remarkPartialList(inv, list.Jobs.size(), list.Count);
  });
}

/// One job's detail, checked: the local disk shown by its word, only workflow jobs.
platform::JobDetail checkedJobDetail(cli::Invocation& inv, const std::string& id) {
  auto job = platform::getJobDetail(inv.context(), id, platform::JobDetailWords::GetJob);
  // The local disk is renamed in the detail before the tool type is checked and before any caller
  // prints it.
  platform::nameLocalDisk(job);
  // A non-workflow job stops the whole command with the refusal text.
  if (auto refusal = platform::toolTypeRefusal(job)) throw runtime::CommandError(*refusal);
  return job;
}

// The single argument may hold several ids, split by getSplitList; each is fetched and checked in
// order, so one refusal stops the command before anything is printed.
void showJobDetails(cli::Invocation& inv, const GetJobOptions&) {
  std::vector<platform::JobDetail> jobs;
  for (const auto& id : platform::getSplitList(inv.args().front())) {
    jobs.push_back(checkedJobDetail(inv, id));
    log::info("get job " + id + " detail");
  }
  // The count is the number of details fetched, e.g. "a,b" gives 2.
  const platform::JobDetailList list{static_cast<std::int64_t>(jobs.size()), jobs};
  printRecords(inv, list, [&] { inv.out() << platform::jobDetailListJson(jobs) << "\n"; });
}

void showJobYaml(cli::Invocation& inv, const GetJobOptions&) {
  const auto job = checkedJobDetail(inv, inv.args().front());
  // A record output choice prints the detail itself, with nothing for the human form.
  if (outputChoice(inv).forScripts()) {
    log::info("get job detail successfully!");
    return printRecords(inv, job, [] {});
  }
  std::string yaml;
  try {
    // A failure to marshal the detail as YAML ends the command through runtime::fail, with the
    // exception text appended.
    yaml = platform::recordYaml(platform::jobDetailToYaml(job));
  } catch (const std::exception& e) {
    runtime::fail(std::string("yaml marshal get job res failed ") + e.what(), runtime::Logged::yes);
  }
  log::info("get job detail successfully!");
  inv.out() << yaml << "\n";
}

void showJobEvents(cli::Invocation& inv, const GetJobOptions&) {
  const auto events = platform::getJobEvents(inv.context(), inv.args().front());
  // The events are passed to printRecords for record formats and rendered as a table otherwise.
  printRecords(inv, events, [&] { inv.out() << platform::renderJobEvents(events); });
}

// Reached with --event and --task; checkGetJob has refused record output for that pair, so both
// tables go straight to standard output.
void showTaskEventsAndInstances(cli::Invocation& inv, const GetJobOptions& o) {
  const std::string& jobId = inv.args().front();
  inv.out() << "Task event list:\n";
  const auto task = platform::parseTaskSelector(o.task);
  inv.out() << platform::renderTaskEvents(platform::getTaskEvents(inv.context(), jobId, task));
  inv.out() << platform::renderTaskInstances(
      platform::getTaskInstances(inv.context(), jobId, task));
}

void saveTaskLog(cli::Invocation& inv, const GetJobOptions& o) {
  // The selector is parsed from --task before the log call, which uses it to pick the task.
  const auto task = platform::parseTaskSelector(o.task);
  const auto log = platform::getTaskLog(inv.context(), inv.args().front(), task);
  // A log written to standard output keeps the remarks out of it.
  std::ostream& remarks = o.log == platform::kLogToStandardOutput ? inv.err() : inv.out();
  platform::recordLog(inv.context(), log, o.log, remarks);
}

// The terminal is asked for its width only when one is attached or standard output is a terminal;
// otherwise the result is 0.
int outputColumns(const runtime::Context& ctx) {
  const bool terminal = ctx.terminal != nullptr || ctx.outIsTerminal;
  return terminal ? util::terminalColumns(STDOUT_FILENO) : 0;
}

// Used whenever outputColumns gives 0 or less.
constexpr int kColumnsOffTerminal = 80;

// The timeline needs a checked detail, like the other single-job answers, so a non-workflow job is
// refused before anything is drawn.
void showJobTimeline(cli::Invocation& inv, const GetJobOptions& o) {
  const auto& ctx = inv.context();
  const auto job = checkedJobDetail(inv, inv.args().front());
  const int columns = outputColumns(ctx);
  // The current time is floored to whole seconds; UTF-8 drawing follows the locale variables
  // LC_ALL, LC_CTYPE and LANG, in that order.
  const platform::TimelineSettings settings{
      .width = columns > 0 ? columns : kColumnsOffTerminal,
      .now = std::chrono::floor<std::chrono::seconds>(ctx.now()),
      .utf8 = util::localeIsUtf8(util::environmentVariable("LC_ALL"),
                                 util::environmentVariable("LC_CTYPE"),
                                 util::environmentVariable("LANG")),
      .colour = ctx.terminal != nullptr,
      .instances = o.instances};
  // Colours pass only unfiltered; the drawing shows the platform's names harmless already.
  std::ostream& out = settings.colour ? *ctx.terminal : inv.out();
  // Each drawn line gets its own newline, and the flush at the end sends everything before the
  // command returns.
  for (const auto& line : platform::timelineLines(job, settings)) out << line << "\n";
  out << std::flush;
}

// The log is polled until the task ends; a pause between polls grows up to this.
constexpr std::chrono::seconds kLongestFollowPause{5};
// The exit status when an interrupt stops the follow before the task ends.
constexpr int kInterruptedStatus = 130;

// Lists the job's task names joined by ", ", e.g. tasks a and b give "(its tasks: a, b)"; it
// always throws.
[[noreturn]] void refuseUnknownTask(const std::string& jobId, const std::string& taskName,
                                    const platform::JobDetail& job) {
  std::string tasks;
  for (const auto& name : platform::jobTaskNames(job)) tasks += (tasks.empty() ? "" : ", ") + name;
  throw runtime::CommandError("the job " + jobId + " has no task " + taskName +
                              " (its tasks: " + tasks + ")");
}

// The last line of a follow, on standard error: the task's final status; the exit status
// tells success (0) from anything else (1).
void endFollow(cli::Invocation& inv, const std::string& taskName,
               const platform::FollowedTask& state) {
  inv.err() << "task " << taskName << " " << state.status << "\n" << std::flush;
  log::info("followed task " + taskName + " to its end: " + state.status);
  // The message is empty because the status line above already told the outcome.
  if (!state.succeeded()) throw runtime::ExitRequest(1, "");
}

// Each round reads the job's status, then the task log, and hands both to the follower, which
// returns the new lines and what to do next. A transient failure skips the round: OutageWatch
// gives the pause and the loop tries again without touching the follower. An interrupt checked at
// the top of each round ends the loop with status 130.
void followTaskLog(cli::Invocation& inv, const GetJobOptions& o) {
  const auto task = platform::parseTaskSelector(o.task);
  const auto& ctx = inv.context();
  const std::string& jobId = inv.args().front();
  platform::TaskLogFollower follower;
  // Pauses between polls start at 1 second and grow to kLongestFollowPause.
  platform::PollBackoff backoff(std::chrono::seconds(1), kLongestFollowPause);
  OutageWatch outage(ctx, platform::longestSilence());
  util::InterruptWatch interrupt;
  while (!interrupt.interrupted()) {
    platform::FollowedTask state;
    platform::JobLogResponse log;
    try {
      // The status is read before the log, so the read after the end has every line.
      const auto job = platform::getJobDetail(ctx, jobId);
      state = platform::followedTask(job, task.name);
      // An unknown task is a CommandError, which the catch below does not take, so it ends the
      // command at once.
      if (!state.known) refuseUnknownTask(jobId, task.name, job);
      log = platform::getTaskLog(ctx, jobId, task);
      // Tells the outage watch that the platform answered, after both reads have succeeded.
      outage.answered();
    } catch (const platform::TransientCallError& failure) {
      util::pause(outage.failed(failure));
      continue;
    }
    const platform::FollowStep step = follower.step(state, log);
    // Each line is flushed so the log appears as it grows.
    for (const auto& line : step.lines) inv.out() << line << std::flush;
    switch (step.next) {
      case platform::FollowStep::Next::Poll:
        util::pause(backoff.next());
        break;
      case platform::FollowStep::Next::PrintStoredLog:
        // The stored log may repeat lines already printed from the polled log; unprintedPart keeps
        // only the rest.
        inv.out() << follower.unprintedPart(
                         platform::downloadStoredTaskLog(ctx, log.LogStorageLink))
                  << std::flush;
        return endFollow(inv, task.name, state);
      case platform::FollowStep::Next::End:
        return endFollow(inv, task.name, state);
    }
  }
  throw runtime::ExitRequest(kInterruptedStatus, "");
}

// Without an argument the jobs come from the list filters; with one, its ids are split and each
// detail is checked. Listed jobs use getJobDetail directly, so they skip the disk renaming and the
// tool-type refusal.
void showJobUsage(cli::Invocation& inv, const GetJobOptions& o) {
  std::vector<platform::JobDetail> jobs;
  if (inv.args().empty()) {
    for (const auto& listed : platform::listJobPages(inv.context(), o.filters, o.all).Jobs) {
      jobs.push_back(platform::getJobDetail(inv.context(), listed.Id));
    }
  } else {
    for (const auto& id : platform::getSplitList(inv.args().front())) {
      jobs.push_back(checkedJobDetail(inv, id));
    }
  }
  // No --rates gives default rates; rates.any() then tells the renderers whether to add the cost
  // columns.
  const platform::UsageRates rates = o.rates.empty() ? platform::UsageRates{} : usageRates(o);
  const auto rows = platform::usageRows(jobs, inv.context().now(), rates);
  // Csv bypasses printJsonForm; checkUsage allows csv output only with --usage.
  if (csvOutputAsked(inv)) {
    inv.out() << platform::renderUsageCsv(rows, rates.any());
    return;
  }
  // printJsonForm receives a writer for the JSON form, with its indent, and a function for the
  // table.
  printJsonForm(
      inv,
      [&](std::ostream& out, int indent) { out << platform::usageJson(rows, rates.any(), indent); },
      [&] { inv.out() << platform::renderUsageTable(rows, rates.any()); });
}

/// The one answer the argument and flags ask for: the first in this order when they ask for
/// several (checkGetJob has refused the combinations that cannot mean one).
GetJobBranch getJobBranch(const cli::Invocation& inv, const GetJobOptions& o) {
  // --usage comes first: checkUsage has already refused every flag that could pick another answer
  // alongside it.
  if (o.usage) return showJobUsage;
  // With no argument only the template or the list can be meant; the other flags were refused
  // without a job id.
  if (inv.args().empty()) return o.sample ? showJobTemplate : showJobList;
  if (o.timeline) return showJobTimeline;
  if (o.detail) return showJobDetails;
  // Reached only with --task, as checkGetJob requires for --follow.
  if (o.follow) return followTaskLog;
  if (o.event) return o.task.empty() ? showJobEvents : showTaskEventsAndInstances;
  if (!o.log.empty() && !o.task.empty()) return saveTaskLog;
  return showJobYaml;
}

void getJob(cli::Invocation& inv, const GetJobOptions& o) {
  // Picks the answer, then runs it with the same invocation and options.
  getJobBranch(inv, o)(inv, o);
}

// ---- export job

struct ExportJobOptions {
  std::string ids;
  std::string file;
};

void checkExportJob(cli::Invocation&, const ExportJobOptions& o) {
  // Exactly one of --ids and --file is accepted; both or neither is refused.
  if (o.ids.empty() == o.file.empty()) {
    throw runtime::CommandError("export job command needs one flag with --ids or --file");
  }
}

void exportJob(cli::Invocation& inv, const ExportJobOptions& o) {
  const auto& ctx = inv.context();
  // The role check uses the settings and the project list, and runs before any id is read or any
  // export call is made.
  if (auto refusal =
          platform::exportRoleRefusal(ctx.settings, platform::getProjectListResponse(ctx))) {
    throw runtime::CommandError(*refusal);
  }
  // --ids text is split by splitExportIds; otherwise the selection is read from the file.
  const auto ids =
      o.file.empty() ? platform::splitExportIds(o.ids) : platform::readExportSelection(o.file);
  platform::exportJobs(ctx, ids);
  inv.out() << "export job successfully!\n";
}

// The statuses a job list can be filtered by.
const std::vector<cli::Candidate> kJobStatusWords = {
    {"Succeeded", ""},  {"Running", ""},   {"Pending", ""}, {"Failed", ""},
    {"Cancelling", ""}, {"Cancelled", ""}, {"Unknown", ""},
};

// The options are wrapped first by withRecordOutput and then by withCsvOutput, which add the
// output flags that checkGetJob and the answers read.
cli::CommandSpec getJobCommand() {
  using O = GetJobOptions;
  using F = platform::JobListFilters;
  using cli::completing;
  using cli::flag;
  using cli::number;
  using cli::text;
  // A list filter is set only when its flag was typed out.
  const auto filter = [](cli::Option<F> option) { return partOf(&O::filters, std::move(option)); };
  // oneOfArgs(0, 1) allows no job id, for the list or template, or one.
  return withCsvOutput(withRecordOutput(cli::withOptions<O>(
      {.parent = "get",
       .use = "job <job-id> [flags]",
       .shortText = "get a job template or description...",
       .args = cli::oneOfArgs(0, 1),
       .argValues = {cli::namesOf(names::kJob)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true},
      {
          flag(&O::sample, "sample", 's', "Obtains the job template in YAML format."),
          flag(&O::detail, "detail", 'd',
               "Returns job details if this parameter is used together with a job ID."),
          filter(number(&F::limit, "limit", 'l', "10",
                        "Maximum number of records that can be returned in response to this "
                        "request. The default value is 10")),
          filter(number(&F::offset, "offset", 'o', "0",
                        "Start offset, indicating where to start the query. The default value is "
                        "0.")),
          completing(text(&O::task, "task", 'a', "the task name"), cli::namesOf(names::kTask)),
          completing(text(&O::log, "log", 'g',
                          "Local path for storing task logs (\"-\" for standard output). This "
                          "parameter must be used together with --task to obtain the logs of a "
                          "specified task."),
                     cli::fileNames()),
          flag(&O::follow, "follow", 'f',
               "Prints the log of the task given by --task as it grows, until the task ends."),
          flag(&O::event, "event", 'e',
               "Obtains the events of a job (without the --task parameter),  or those of a task "
               "that belongs to a job (used with the --task parameter)."),
          filter(text(&F::finishFrom, "finish-from-time", 'x',
                      "the finish from time of the job, example:2006-01-02 15:04:05 (used for "
                      "obtains the job list)")),
          filter(text(&F::finishTo, "finish-to-time", 'y',
                      "the finish to time of the job, example:2006-01-02 15:04:05 (used for "
                      "obtains the job list)")),
          filter(text(&F::createFrom, "create-from-time", 'c',
                      "start value of creation time, format:\"YYYY-MM-DD HH:MM:SS\"  (used for "
                      "obtains the job list)")),
          filter(text(&F::createTo, "create-to-time", 'm',
                      "end value of the creation time, format:\"YYYY-MM-DD HH:MM:SS\"  (used for "
                      "obtains the job list)")),
          filter(text(&F::jobName, "job-name", 'j', "job name (used for obtains the job list)")),
          completing(filter(text(&F::labels, "labels", 'k',
                                 "job labels list, separate them with semicolons (,), example: "
                                 "\"a,b\".  (used for obtains the job list)")),
                     cli::namesOf(names::kLabel, ',')),
          completing(filter(text(&F::status, "status", 'q',
                                 "job status, possible values are "
                                 "[Succeeded|Running|Pending|Failed|Cancelling|Cancelled|Unknown]  "
                                 "(used for obtains the job list)")),
                     cli::fixedWords(kJobStatusWords)),
          filter(text(&F::workflowName, "workflow-name", 't',
                      "workflow name  (used for obtains the job list)")),
          filter(
              text(&F::userName, "user-name", 'u', "user name  (used for obtains the job list)")),
          flag(&O::all, "all", 0, kAllPagesHelp),
          flag(&O::timeline, "timeline", 0,
               "Draws the tasks of the job as bars on one time axis, as wide as the terminal "
               "(80 columns when not a terminal)."),
          flag(&O::instances, "instances", 0, "With --timeline, draws each run of a task too."),
          flag(&O::usage, "usage", 0,
               "report what the job (or the listed jobs) used: running time, CPU core-hours, "
               "memory GiB-hours and GPU-hours per task, per job and in total; --output csv "
               "for spreadsheets (see plyx help job-usage)"),
          text(&O::rates, "rates", 0,
               "prices for --usage, example: cpu=0.05,memory=0.01,gpu=2.5 (per core-hour, "
               "GiB-hour and GPU-hour); adds an estimated cost"),
      },
      getJob, checkGetJob)));
}

// Every JobFlags option goes through the job lambda into CreateJobOptions::job; --wait and
// --wait-timeout belong to the outer options.
cli::CommandSpec createJobCommand() {
  using O = CreateJobOptions;
  using F = platform::JobFlags;
  using cli::completing;
  using cli::flag;
  using cli::number;
  using cli::text;
  // Binds an option written for JobFlags to the job part of CreateJobOptions.
  const auto job = [](cli::Option<F> option) { return partOf(&O::job, std::move(option)); };
  // The spec accepts any arguments, but checkCreateJob refuses every one with a usage message.
  return cli::withOptions<O>(
      {.parent = "create",
       .use = "job flags...",
       .shortText = "create a job with flag --app or --workflow or --yaml",
       .changes = cli::Changes::Platform,
       .args = cli::anyArgs(),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true},
      {
          completing(job(text(&F::yaml, "yaml", 'y', "file path for job --yaml job.yaml")),
                     cli::fileNames()),
          job(text(&F::description, "description", 'd',
                   "description for job --description description")),
          job(text(&F::input, "input", 'i', "input for job --input input")),
          completing(job(text(&F::inputFile, "input-file", 'f',
                              "input-file for job chang job input params --input-file inputFile")),
                     cli::fileNames()),
          job(text(&F::outputDir, "outputDir", 'o', "outputDir for job --outputDir outputDir")),
          job(number(&F::priority, "priority", 'p', "0", "priority for job --priority priority")),
          job(number(&F::timeout, "timeout", 't', "1440", "timeout for job --timeout 8000")),
          job(text(&F::name, "name", 'n', "name for job --name name")),
          completing(job(text(&F::workflow, "workflow", 'w',
                              "flag for app,submit job base workflow --workflow workflowId")),
                     cli::namesOf(names::kWorkflow)),
          job(text(&F::ioAccId, "io-acc-id", 'c', "io acc id for job -- io-acc-id")),
          job(text(&F::nodeLabels, "nodeLabels", 'l',
                   "the node labels of jobs, example:--nodeLabels=health.l1")),
          job(text(&F::ioAccTasks, "io-acc-tasks", 's',
                   " the task map for I/O acceleration. key:task name, value:I/O acceleration "
                   "type,ZAV or YRK")),
          flag(&O::wait, "wait", 0, "wait until the job ends; status 0 when it succeeded"),
          text(&O::waitTimeout, "wait-timeout", 0,
               "longest time --wait waits, example: 90s, 2h, 1h30m (status 2 when it runs out)"),
      },
      createJob, checkCreateJob);
}

}  // namespace

// Gathers the job commands: get, create, wait, export, delete, retry and cancel, each with its own
// check and run functions where it has them.
std::vector<cli::CommandSpec> jobCommands() {
  using cli::completing;
  using cli::flag;
  using cli::text;
  // Delete alone lacks needsCurrentProject; checkDeleteJob checks the project after counting
  // arguments.
  return {
      getJobCommand(),
      createJobCommand(),
      waitJobCommand(),
      cli::withOptions<ExportJobOptions>(
          {.parent = "export",
           .use = "job",
           .aliases = {"j"},
           .shortText = "export job [flag]",
           .args = cli::exactArgs(0),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {completing(text(&ExportJobOptions::ids, "ids", 'i', "jobIds for job --ids sss;aaa"),
                      cli::namesOf(names::kJob, ';')),
           completing(text(&ExportJobOptions::file, "file", 'f', "jobIds for job --ids file path"),
                      cli::fileNames())},
          exportJob, checkExportJob),
      {.parent = "delete",
       .use = "job ID(job id) ...",
       .shortText = "delete a job template",
       .changes = cli::Changes::Platform,
       .args = cli::anyArgs(),
       .argValues = {cli::namesOf(names::kJob)},
       .projectFlag = true,
       .needsToken = true,
       .run = deleteJob,
       .check = checkDeleteJob},
      {.parent = "retry",
       .use = "job <job-id> [flags]",
       .shortText = "run the job again",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kJob)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = retryJob},
      cli::withOptions<CancelJobOptions>(
          {.parent = "cancel",
           .use = "job <job-id> [flags]",
           .shortText = "cancel or forcibly terminate the job",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .argValues = {cli::namesOf(names::kJob)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {flag(&CancelJobOptions::force, "force", 'f', "whether to terminate the job forcibly")},
          cancelJob),
  };
}

}  // namespace plyx::commands
