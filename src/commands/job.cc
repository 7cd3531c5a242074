// Jobs: runs of workflows in a project, their control, queries, task queries and export.
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/job_wait.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "net/language.h"
#include "platform/call.h"
#include "platform/current_project.h"
#include "platform/definition/definition.h"
#include "platform/input_file.h"
#include "platform/job/job_calls.h"
#include "platform/job/job_creation.h"
#include "platform/job/job_detail.h"
#include "platform/job/job_export.h"
#include "platform/job/job_list_query.h"
#include "platform/job/job_table.h"
#include "platform/job/job_template.h"
#include "platform/job/job_wait.h"
#include "platform/job/job_workflow.h"
#include "platform/key_value_args.h"
#include "platform/project/project_lookup.h"
#include "platform/record.h"
#include "platform/task/task_calls.h"
#include "platform/task/task_log.h"
#include "platform/task/task_log_follow.h"
#include "platform/task/task_selector.h"
#include "platform/task/task_tables.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"
#include "util/logger.h"
#include "util/pause.h"

namespace plyx::commands {

namespace {

[[noreturn]] void failWithUsage(const cli::Invocation& inv, const std::string& message) {
  log::Error(message);
  cli::ExitWithErrorAndUsage(inv.command(), message);
}

/// The selector of --task; its failures are the command's error, not logged.
platform::TaskSelector taskSelector(const std::string& text) {
  try {
    return platform::parseTaskSelector(text);
  } catch (const platform::TaskSelectorError& e) {
    throw runtime::CommandError(e.what());
  }
}

// ---- create job

struct CreateJobOptions {
  std::string yaml;
  std::string description;
  std::string input;
  std::string inputFile;
  std::string outputDir;
  std::optional<std::int32_t> priority;
  std::optional<std::int32_t> timeout;
  std::string name;
  std::string workflow;
  std::optional<std::string> ioAccId;
  std::string nodeLabels;
  std::string ioAccTasks;
  bool wait = false;
  std::string waitTimeout;
};

constexpr std::int32_t kDefaultTimeout = 1440;

void checkCreateJob(cli::Invocation& inv, const CreateJobOptions& o) {
  if (!inv.args().empty()) failWithUsage(inv, "create job not needs  arguments");
  const std::int32_t timeout = o.timeout.value_or(kDefaultTimeout);
  if (timeout < 1 || timeout > 144000) {
    failWithUsage(inv, "create job with flag timeout limit [1-144000]");
  }
  const std::int32_t priority = o.priority.value_or(0);
  if (priority < 0 || priority > 9) failWithUsage(inv, "create job with flag priority limit 0-9");
  if (!o.yaml.empty()) {
    if (auto problem = platform::validateFile(o.yaml)) {
      runtime::failLogged("check create job flags failed, " + *problem);
    }
  }
  if (o.yaml.empty() == o.workflow.empty()) {
    failWithUsage(inv, "only one flag (-y or -w) is required for the submit job command ");
  }
  if (!o.workflow.empty() && o.name.empty()) {
    failWithUsage(inv,
                  "creating a job based on a workflow requires the --app or --workflow flag plus "
                  "the --name flag ");
  }
  if (!o.input.empty() && !o.inputFile.empty()) {
    failWithUsage(inv,
                  "one flag (--input or --input-file) is required for creating a job from input "
                  "parameters ");
  }
  if (!o.waitTimeout.empty() && !o.wait) failWithUsage(inv, "--wait-timeout needs --wait");
  waitTimeout(inv, o.waitTimeout);
}

/// The workflow id of --workflow: as given, or found by name:version[:project].
std::string workflowId(cli::Invocation& inv, const std::string& value) {
  if (value.find(':') == std::string::npos) return value;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t colon; (colon = value.find(':', start)) != std::string::npos; start = colon + 1) {
    pieces.push_back(value.substr(start, colon - start));
  }
  pieces.push_back(value.substr(start));
  if (pieces.size() != 2 && pieces.size() != 3) {
    failWithUsage(inv, "failed to check flags when creating a job based on a workflow " + value);
  }
  const std::string source =
      pieces.size() == 3 ? pieces[2] : inv.context().settings.CurrentProjectName;
  try {
    return platform::findWorkflowIdForJob(inv.context(), pieces[0], pieces[1], source);
  } catch (const std::runtime_error& e) {
    runtime::failLogged(e.what());
  }
}

platform::JobDto jobFromWorkflow(cli::Invocation& inv, const std::string& id) {
  std::string body;
  try {
    body = platform::readWorkflowForJob(inv.context(), id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("failed to get workflow details. error information: ") +
                        e.what() + " ");
  }
  auto workflow = platform::decode<platform::JobBaseWorkflow>(
      body, {.undecodable = {"json marshal get workflow res failed "}});
  if (workflow.Id.empty()) workflow.Id = id;
  return platform::jobFromWorkflow(workflow);
}

// The file is read twice: once as a mapping of mappings to see which tool it names, then
// as the job definition itself.
platform::JobDto jobFromFile(const std::string& path) {
  std::string text;
  try {
    text = platform::readDefinitionText(path);
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged("read file  " + path + " failed " + e.what());
  }
  const std::string undecodable = "job Unmarshal  " + path + " failed ";
  nlohmann::json document;
  try {
    document = platform::definitionJson(text);
    if (!document.is_object()) {
      throw platform::DefinitionError(platform::DefinitionError::Stage::Decode,
                                      "the document is not a mapping");
    }
    for (const auto& [key, value] : document.items()) {
      if (!value.is_object()) {
        throw platform::DefinitionError(platform::DefinitionError::Stage::Decode,
                                        "the value of " + key + " is not a mapping");
      }
    }
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged(undecodable + e.what());
  }
  const auto job = document.find("job");
  if (job != document.end() && job->contains("app_id")) {
    runtime::failLogged("only support submit job with workflow id this version");
  }
  if (job == document.end() || !job->contains("workflow_id")) {
    runtime::failLogged("only support submit job with app id or workflow id");
  }
  try {
    return platform::jobFromDefinition(platform::parseDefinition<platform::JobYamlContent>(text, "job"));
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged(undecodable + e.what());
  }
}

platform::InputOverrides inputOverrides(const CreateJobOptions& o) {
  try {
    if (!o.input.empty()) return platform::parseInputText(o.input);
  } catch (const platform::JobInputError& e) {
    runtime::failLogged(e.what());
  }
  if (auto problem = platform::validateFile(o.inputFile)) {
    runtime::failLogged("check create job flags --ipf failed, " + *problem);
  }
  std::string text;
  try {
    text = util::readFile(o.inputFile);
  } catch (const std::exception& e) {
    runtime::failLogged("read file  " + o.inputFile + " failed " + e.what());
  }
  try {
    return platform::parseInputJson(text);
  } catch (const platform::JobInputError& e) {
    runtime::failLogged(std::string("job read flag --ipf Unmarshal json failed ") + e.what());
  }
}

void createJob(cli::Invocation& inv, const CreateJobOptions& o) {
  platform::JobDto job =
      o.workflow.empty() ? jobFromFile(o.yaml) : jobFromWorkflow(inv, workflowId(inv, o.workflow));
  if (!o.name.empty()) job.Name = o.name;
  if (!o.description.empty()) job.Description = o.description;
  if (!o.input.empty() || !o.inputFile.empty()) platform::applyInputOverrides(job, inputOverrides(o));
  if (!o.outputDir.empty()) job.OutputDir = o.outputDir;
  // A timeout typed out wins, also when it is the default value.
  if (o.timeout) job.Timeout = *o.timeout;
  if (o.priority) job.Priority = *o.priority;
  if (o.ioAccId) {
    if (!o.ioAccId->empty()) job.IoAccId = platform::ioAccInstance(*o.ioAccId);
  } else if (!job.IoAccId.empty()) {
    job.IoAccId = platform::ioAccInstance(job.IoAccId);
  }
  if (!o.nodeLabels.empty()) {
    if (!job.NodeLabels) job.NodeLabels.emplace();
    job.NodeLabels->push_back(o.nodeLabels);
  }
  try {
    platform::applyTaskAcceleration(job, platform::ParseKeyValueArgs(o.ioAccTasks));
  } catch (const platform::KeyValueArgsError& e) {
    runtime::failLogged(e.what());
  }
  const auto created = platform::createJob(inv.context(), job);
  const std::string message = "submit job succeed! job id : " + created.Id;
  inv.out() << message << "\n" << platform::renderUnboundLabels(created);
  log::Info(message);
  if (o.wait) waitForJobs(inv, {created.Id}, waitTimeout(inv, o.waitTimeout));
}

// ---- cancel, retry, delete

struct CancelJobOptions {
  bool force = false;
};

void cancelJob(cli::Invocation& inv, const CancelJobOptions& o) {
  platform::cancelJob(inv.context(), inv.args().front(), o.force);
  inv.out() << "cancel job successfully!\n";
}

void retryJob(cli::Invocation& inv) {
  platform::retryJob(inv.context(), inv.args().front());
  inv.out() << "retry job successfully!\n";
}

// The argument count comes first, even before the current project.
void checkDeleteJob(cli::Invocation& inv) {
  if (inv.args().size() != 1) {
    failWithUsage(inv, "only one argument is required for the delete job command ");
  }
  platform::validateProjectAndConfig(inv.context().settings);
}

void deleteJob(cli::Invocation& inv) {
  const std::string& id = inv.args().front();
  try {
    platform::deleteJob(inv.context(), id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(e.what());
  }
  inv.out() << "delete job success! job id : " << id << "\n";
}

// ---- get job

struct GetJobOptions {
  bool sample = false;
  bool detail = false;
  bool event = false;
  std::string task;
  std::string log;
  bool follow = false;
  platform::JobListFilters filters;
};

void checkGetJob(cli::Invocation& inv, const GetJobOptions& o) {
  const bool needsJob = o.event || o.detail || !o.log.empty() || !o.task.empty();
  if (inv.args().empty() && needsJob) {
    throw runtime::CommandError(
        "the flags include --event, --detail, --log and --task should used together with the "
        "argument <job id>");
  }
  if (o.follow && (inv.args().empty() || o.task.empty())) {
    throw runtime::CommandError("--follow needs a job id and --task");
  }
  if (o.follow && !o.log.empty()) {
    throw runtime::CommandError("--follow prints the log on standard output; it cannot be used "
                                "with --log");
  }
  if (o.sample) refuseOutputWith(inv, "sample");
  if (!o.log.empty()) refuseOutputWith(inv, "log");
  if (o.follow) refuseOutputWith(inv, "follow");
  if (o.event && !o.task.empty()) refuseOutputWith(inv, "task");
  if (inv.args().size() == 1 && o.sample && o.detail) {
    throw runtime::CommandError(
        "when the job ID is specified, the details or templates cannot be obtained at the same "
        "time");
  }
}

void showJobList(cli::Invocation& inv, const GetJobOptions& o) {
  std::string body;
  try {
    body = platform::requestJobList(inv.context(), platform::jobListQuery(o.filters));
  } catch (const std::runtime_error& e) {
    runtime::failLogged(std::string("get job list failed, error is ") + e.what());
  }
  const auto list = platform::decode<platform::GetJobListResp>(
      body, {.undecodable = {"unmarshal job list response failed, error is "}});
  printRecords(inv, list, [&] { inv.out() << platform::renderJobTable(list); });
}

/// One job's detail, checked: the local disk shown by its word, only workflow jobs.
platform::JobDetail checkedJobDetail(cli::Invocation& inv, const std::string& id) {
  std::string body;
  try {
    body = platform::getJobDetail(inv.context(), id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("get job detail failed, error is ") + e.what());
  }
  auto job = platform::decode<platform::JobDetail>(
      body, {.undecodable = {"job detail Unmarshal json failed "}});
  platform::nameLocalDisk(job);
  if (auto refusal = platform::toolTypeRefusal(job)) throw runtime::CommandError(*refusal);
  return job;
}

void showJobDetails(cli::Invocation& inv) {
  std::vector<platform::JobDetail> jobs;
  for (const auto& id : platform::getSpiltList(inv.args().front())) {
    jobs.push_back(checkedJobDetail(inv, id));
    log::Info("get job " + id + " detail");
  }
  const platform::JobDetailList list{static_cast<std::int64_t>(jobs.size()), jobs};
  printRecords(inv, list, [&] { inv.out() << platform::jobDetailListJson(jobs) << "\n"; });
}

void showJobYaml(cli::Invocation& inv) {
  const auto job = checkedJobDetail(inv, inv.args().front());
  if (outputChoice(inv).forScripts()) {
    log::Info("get job detail successfully!");
    return printRecords(inv, job, [] {});
  }
  std::string yaml;
  try {
    yaml = platform::recordYaml(platform::jobDetailToYaml(job));
  } catch (const std::exception& e) {
    runtime::failLogged(std::string("yaml marshal get job res failed ") + e.what());
  }
  log::Info("get job detail successfully!");
  inv.out() << yaml << "\n";
}

void showTaskEventsAndInstances(cli::Invocation& inv, const GetJobOptions& o) {
  const std::string& jobId = inv.args().front();
  inv.out() << "Task event list:\n";
  const auto task = taskSelector(o.task);
  inv.out() << platform::renderTaskEvents(platform::getTaskEvents(inv.context(), jobId, task));
  inv.out() << platform::renderTaskInstances(
      platform::getTaskInstances(inv.context(), jobId, task));
}

void saveTaskLog(cli::Invocation& inv, const GetJobOptions& o) {
  const auto task = taskSelector(o.task);
  const auto log = platform::getTaskLog(inv.context(), inv.args().front(), task);
  platform::recordLog(inv.context(), log, o.log, inv.out());
}

// The log is polled until the task ends; a pause between polls grows up to this.
constexpr std::chrono::seconds kLongestFollowPause{5};
constexpr int kInterruptedStatus = 130;

void followTaskLog(cli::Invocation& inv, const GetJobOptions& o) {
  const auto task = taskSelector(o.task);
  const auto& ctx = inv.context();
  const std::string& jobId = inv.args().front();
  platform::TaskLogFollower follower;
  platform::PollBackoff backoff(std::chrono::seconds(1), kLongestFollowPause);
  util::InterruptWatch interrupt;
  while (!interrupt.interrupted()) {
    // The status is read before the log, so the read after the end has every line.
    const bool ended = platform::taskHasEnded(
        platform::decode<platform::JobDetail>(
            platform::getJobDetail(ctx, jobId),
            {.undecodable = {"job detail Unmarshal json failed "}}),
        task.name);
    for (const auto& line : follower.newLines(platform::getTaskLog(ctx, jobId, task))) {
      inv.out() << line << std::flush;
    }
    if (ended) return;
    util::pause(backoff.next());
  }
  throw runtime::ExitRequest(kInterruptedStatus, "");
}

void getJob(cli::Invocation& inv, const GetJobOptions& o) {
  if (inv.args().empty()) {
    if (o.sample) {
      inv.out() << platform::jobTemplate(net::getSystemLanguage()) << "\n";
    } else {
      showJobList(inv, o);
    }
  } else if (o.detail) {
    showJobDetails(inv);
  } else if (o.follow) {
    followTaskLog(inv, o);
  } else if (o.event && o.task.empty()) {
    const auto events = platform::getJobEvents(inv.context(), inv.args().front());
    printRecords(inv, events, [&] { inv.out() << platform::renderJobEvents(events); });
  } else if (o.event) {
    showTaskEventsAndInstances(inv, o);
  } else if (!o.log.empty() && !o.task.empty()) {
    saveTaskLog(inv, o);
  } else {
    showJobYaml(inv);
  }
}

// ---- export job

struct ExportJobOptions {
  std::string ids;
  std::string file;
};

void checkExportJob(cli::Invocation&, const ExportJobOptions& o) {
  if (o.ids.empty() == o.file.empty()) {
    throw runtime::CommandError("export job command needs one flag with --ids or --file");
  }
}

void exportJob(cli::Invocation& inv, const ExportJobOptions& o) {
  const auto& ctx = inv.context();
  if (auto refusal =
          platform::exportRoleRefusal(ctx.settings, platform::getProjectListResponse(ctx))) {
    throw runtime::CommandError(*refusal);
  }
  const auto ids =
      o.file.empty() ? platform::splitExportIds(o.ids) : platform::readExportSelection(o.file);
  platform::exportJobs(ctx, ids);
  inv.out() << "export job successfully!\n";
}

template <class O>
cli::Option<O> text(std::string O::*member, const char* name, char shorthand, const char* help) {
  return cli::option(member, {.name = name, .shorthand = shorthand, .help = help});
}

template <class O>
cli::Option<O> given(std::optional<std::string> O::*member, const char* name, char shorthand,
                     const char* help) {
  return cli::option(member, {.name = name, .shorthand = shorthand, .help = help});
}

template <class O>
cli::Option<O> flag(bool O::*member, const char* name, char shorthand, const char* help) {
  return cli::option(member,
                     {.name = name, .shorthand = shorthand, .defaultValue = "false", .help = help});
}

/// A list filter of `get job`, set only when its flag was typed out.
template <class T>
cli::Option<GetJobOptions> filter(std::optional<T> platform::JobListFilters::*member,
                                  cli::FlagSpec spec) {
  spec.type = std::is_same_v<T, std::string> ? cli::FlagType::String : cli::FlagType::Int32;
  const std::string name = spec.name;
  return {std::move(spec), [member, name](GetJobOptions& o, const cli::Invocation& inv) {
            if (!inv.changed(name)) return;
            if constexpr (std::is_same_v<T, std::string>) {
              o.filters.*member = inv.str(name);
            } else {
              o.filters.*member = inv.integer(name);
            }
          }};
}

cli::CommandSpec getJobCommand() {
  using O = GetJobOptions;
  using F = platform::JobListFilters;
  return withRecordOutput(cli::withOptions<O>(
      {.parent = "get",
       .use = "job <job-id> [flags]",
       .shortText = "get a job template or description...",
       .args = cli::oneOfArgs(0, 1),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true},
      {
          flag(&O::sample, "sample", 's', "Obtains the job template in YAML format."),
          flag(&O::detail, "detail", 'd',
               "Returns job details if this parameter is used together with a job ID."),
          filter(&F::limit, {.name = "limit",
                             .shorthand = 'l',
                             .defaultValue = "10",
                             .help = "Maximum number of records that can be returned in response "
                                     "to this request. The default value is 10"}),
          filter(&F::offset,
                 {.name = "offset",
                  .shorthand = 'o',
                  .defaultValue = "0",
                  .help = "Start offset, indicating where to start the query. The default value "
                          "is 0."}),
          text(&O::task, "task", 'a', "the task name"),
          text(&O::log, "log", 'g',
               "Local path for storing task logs. This parameter must be used together with "
               "--task to obtain the logs of a specified task."),
          flag(&O::follow, "follow", 'f',
               "Prints the log of the task given by --task as it grows, until the task ends."),
          flag(&O::event, "event", 'e',
               "Obtains the events of a job (without the --task parameter),  or those of a task "
               "that belongs to a job (used with the --task parameter)."),
          filter(&F::finishFrom, {.name = "finish-from-time",
                                  .shorthand = 'x',
                                  .help = "the finish from time of the job, example:2006-01-02 "
                                          "15:04:05 (used for obtains the job list)"}),
          filter(&F::finishTo, {.name = "finish-to-time",
                                .shorthand = 'y',
                                .help = "the finish to time of the job, example:2006-01-02 "
                                        "15:04:05 (used for obtains the job list)"}),
          filter(&F::createFrom, {.name = "create-from-time",
                                  .shorthand = 'c',
                                  .help = "start value of creation time, format:\"YYYY-MM-DD "
                                          "HH:MM:SS\"  (used for obtains the job list)"}),
          filter(&F::createTo, {.name = "create-to-time",
                                .shorthand = 'm',
                                .help = "end value of the creation time, format:\"YYYY-MM-DD "
                                        "HH:MM:SS\"  (used for obtains the job list)"}),
          filter(&F::jobName, {.name = "job-name",
                               .shorthand = 'j',
                               .help = "job name (used for obtains the job list)"}),
          filter(&F::labels, {.name = "labels",
                              .shorthand = 'k',
                              .help = "job labels list, separate them with semicolons (,), "
                                      "example: \"a,b\".  (used for obtains the job list)"}),
          filter(&F::status, {.name = "status",
                              .shorthand = 'q',
                              .help = "job status, possible values are "
                                      "[Succeeded|Running|Pending|Failed|Cancelling|Cancelled|"
                                      "Unknown]  (used for obtains the job list)"}),
          filter(&F::workflowName, {.name = "workflow-name",
                                    .shorthand = 't',
                                    .help = "workflow name  (used for obtains the job list)"}),
          filter(&F::userName, {.name = "user-name",
                                .shorthand = 'u',
                                .help = "user name  (used for obtains the job list)"}),
      },
      getJob, checkGetJob));
}

cli::CommandSpec createJobCommand() {
  using O = CreateJobOptions;
  auto number = [](std::optional<std::int32_t> O::*member, const char* name, char shorthand,
                   const char* defaultValue, const char* help) {
    return cli::option(member, {.name = name,
                                .shorthand = shorthand,
                                .defaultValue = defaultValue,
                                .help = help});
  };
  return cli::withOptions<O>(
      {.parent = "create",
       .use = "job flags...",
       .shortText = "create a job with flag --app or --workflow or --yaml",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true},
      {
          text(&O::yaml, "yaml", 'y', "file path for job --yaml job.yaml"),
          text(&O::description, "description", 'd', "description for job --description description"),
          text(&O::input, "input", 'i', "input for job --input input"),
          text(&O::inputFile, "input-file", 'f',
               "input-file for job chang job input params --input-file inputFile"),
          text(&O::outputDir, "outputDir", 'o', "outputDir for job --outputDir outputDir"),
          number(&O::priority, "priority", 'p', "0", "priority for job --priority priority"),
          number(&O::timeout, "timeout", 't', "1440", "timeout for job --timeout 8000"),
          text(&O::name, "name", 'n', "name for job --name name"),
          text(&O::workflow, "workflow", 'w',
               "flag for app,submit job base workflow --workflow workflowId"),
          given(&O::ioAccId, "io-acc-id", 'c', "io acc id for job -- io-acc-id"),
          text(&O::nodeLabels, "nodeLabels", 'l',
               "the node labels of jobs, example:--nodeLabels=health.l1"),
          text(&O::ioAccTasks, "io-acc-tasks", 's',
               " the task map for I/O acceleration. key:task name, value:I/O acceleration "
               "type,ZAV or YRK"),
          flag(&O::wait, "wait", 0, "wait until the job ends; status 0 when it succeeded"),
          text(&O::waitTimeout, "wait-timeout", 0,
               "longest time --wait waits, example: 90s, 2h, 1h30m (status 2 when it runs out)"),
      },
      createJob, checkCreateJob);
}

}  // namespace

std::vector<cli::CommandSpec> jobCommands() {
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
          {text(&ExportJobOptions::ids, "ids", 'i', "jobIds for job --ids sss;aaa"),
           text(&ExportJobOptions::file, "file", 'f', "jobIds for job --ids file path")},
          exportJob, checkExportJob),
      {.parent = "delete",
       .use = "job ID(job id) ...",
       .shortText = "delete a job template",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .needsToken = true,
       .run = deleteJob,
       .check = checkDeleteJob},
      {.parent = "retry",
       .use = "job <job-id> [flags]",
       .shortText = "run the job again",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = retryJob},
      cli::withOptions<CancelJobOptions>(
          {.parent = "cancel",
           .use = "job <job-id> [flags]",
           .shortText = "cancel or forcibly terminate the job",
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {flag(&CancelJobOptions::force, "force", 'f', "whether to terminate the job forcibly")},
          cancelJob),
  };
}

}  // namespace plyx::commands
