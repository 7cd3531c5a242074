#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::stringFlag;

namespace {

std::vector<cli::FlagSpec> getJobFlags() {
  return {
      boolFlag("sample", 's', false, "Obtains the job template in YAML format."),
      boolFlag("detail", 'd', false,
               "Returns job details if this parameter is used together with a job ID."),
      int32Flag("limit", 'l', 10,
                "Maximum number of records that can be returned in response to this request. "
                "The default value is 10"),
      int32Flag("offset", 'o', 0,
                "Start offset, indicating where to start the query. The default value is 0."),
      stringFlag("task", 'a', "", "the task name"),
      stringFlag("log", 'g', "",
                 "Local path for storing task logs. This parameter must be used together with "
                 "--task to obtain the logs of a specified task."),
      boolFlag("event", 'e', false,
               "Obtains the events of a job (without the --task parameter),  or those of a task "
               "that belongs to a job (used with the --task parameter)."),
      stringFlag("finish-from-time", 'x', "",
                 "the finish from time of the job, example:2006-01-02 15:04:05 (used for obtains "
                 "the job list)"),
      stringFlag("finish-to-time", 'y', "",
                 "the finish to time of the job, example:2006-01-02 15:04:05 (used for obtains "
                 "the job list)"),
      stringFlag("create-from-time", 'c', "",
                 "start value of creation time, format:\"YYYY-MM-DD HH:MM:SS\"  (used for "
                 "obtains the job list)"),
      stringFlag("create-to-time", 'm', "",
                 "end value of the creation time, format:\"YYYY-MM-DD HH:MM:SS\"  (used for "
                 "obtains the job list)"),
      stringFlag("job-name", 'j', "", "job name (used for obtains the job list)"),
      stringFlag("labels", 'k', "",
                 "job labels list, separate them with semicolons (,), example: \"a,b\".  (used "
                 "for obtains the job list)"),
      stringFlag("status", 'q', "",
                 "job status, possible values are "
                 "[Succeeded|Running|Pending|Failed|Cancelling|Cancelled|Unknown]  (used for "
                 "obtains the job list)"),
      stringFlag("workflow-name", 't', "", "workflow name  (used for obtains the job list)"),
      stringFlag("user-name", 'u', "", "user name  (used for obtains the job list)"),
  };
}

std::vector<cli::FlagSpec> createJobFlags() {
  return {
      stringFlag("yaml", 'y', "", "file path for job --yaml job.yaml"),
      stringFlag("description", 'd', "", "description for job --description description"),
      stringFlag("input", 'i', "", "input for job --input input"),
      stringFlag("input-file", 'f', "",
                 "input-file for job chang job input params --input-file inputFile"),
      stringFlag("outputDir", 'o', "", "outputDir for job --outputDir outputDir"),
      int32Flag("priority", 'p', 0, "priority for job --priority priority"),
      int32Flag("timeout", 't', 1440, "timeout for job --timeout 8000"),
      stringFlag("name", 'n', "", "name for job --name name"),
      stringFlag("workflow", 'w', "",
                 "flag for app,submit job base workflow --workflow workflowId"),
      stringFlag("io-acc-id", 'c', "", "io acc id for job -- io-acc-id"),
      stringFlag("nodeLabels", 'l', "", "the node labels of jobs, example:--nodeLabels=health.l1"),
      stringFlag("io-acc-tasks", 's', "",
                 " the task map for I/O acceleration. key:task name, value:I/O acceleration "
                 "type,ZAV or YRK"),
  };
}

}  // namespace

std::vector<cli::CommandSpec> jobCommands() {
  return {
      {.parent = "get",
       .use = "job <job-id> [flags]",
       .shortText = "get a job template or description...",
       .args = cli::oneOfArgs(0, 1),
       .projectFlag = true,
       .flags = getJobFlags()},
      {.parent = "create",
       .use = "job flags...",
       .shortText = "create a job with flag --app or --workflow or --yaml",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = createJobFlags()},
      {.parent = "delete",
       .use = "job ID(job id) ...",
       .shortText = "delete a job template",
       .args = cli::anyArgs(),
       .projectFlag = true},
      {.parent = "retry",
       .use = "job <job-id> [flags]",
       .shortText = "run the job again",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "cancel",
       .use = "job <job-id> [flags]",
       .shortText = "cancel or forcibly terminate the job",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {boolFlag("force", 'f', false, "whether to terminate the job forcibly")}},
      {.parent = "export",
       .use = "job",
       .aliases = {"j"},
       .shortText = "export job [flag]",
       .args = cli::exactArgs(0),
       .projectFlag = true,
       .flags = {stringFlag("ids", 'i', "", "jobIds for job --ids sss;aaa"),
                 stringFlag("file", 'f', "", "jobIds for job --ids file path")}},
  };
}

}  // namespace plyx::commands
