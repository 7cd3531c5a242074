// Tasks: the instances of a job's task, their events and descriptions.
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "platform/json_format.h"
#include "platform/task/task_calls.h"
#include "platform/task/task_selector.h"
#include "platform/task/task_tables.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"
#include "util/json_yaml.h"

namespace plyx::commands {

namespace {

// Filled from the flags of `get task`: --job-id, --instance-name, --event, --yaml and --file-path.
// The two ids default to empty, which getTask refuses.
struct GetTaskOptions {
  std::string jobId;
  std::string instanceName;
  bool event = false;
  bool yaml = false;
  std::string filePath;
};

// Instance descriptions are as readable as any file the user's tools write.
constexpr mode_t kDescriptionMode = 0644;

/// The pod description as YAML or as tab-indented JSON.
std::string shownDescription(const std::string& description, bool yaml) {
  // Without --yaml, the description is only reformatted as JSON; a failed YAML conversion is
  // rethrown as a CommandError carrying the converter's message.
  if (!yaml) return platform::formatJsonLine(description);
  try {
    return util::jsonToYaml(description);
  } catch (const util::JsonToYamlError& e) {
    throw runtime::CommandError(e.what());
  }
}

// Passes each of --yaml and --file-path, when set, to refuseOutputWith under its own flag name.
void checkGetTask(cli::Invocation& inv, const GetTaskOptions& o) {
  if (o.yaml) refuseOutputWith(inv, "yaml");
  if (!o.filePath.empty()) refuseOutputWith(inv, "file-path");
}

void getTask(cli::Invocation& inv, const GetTaskOptions& o) {
  // Both names are checked before the argument is parsed or the platform is called.
  if (o.jobId.empty()) throw runtime::CommandError("job id is empty");
  if (o.instanceName.empty()) throw runtime::CommandError("instance name is empty");
  const auto task = platform::parseTaskSelector(inv.args().front());
  const auto& ctx = inv.context();
  // --event takes a separate path: only the events are read and printed, and --yaml and
  // --file-path have no effect.
  if (o.event) {
    const auto events = platform::getInstanceEvents(ctx, o.jobId, task, o.instanceName);
    printRecords(inv, events, [&] { inv.out() << platform::renderInstanceEvents(events); });
    return;
  }
  const std::string description =
      platform::getInstanceDescription(ctx, o.jobId, task, o.instanceName);
  // Output meant for scripts gets the raw description before --yaml or --file-path are applied.
  if (outputChoice(inv).forScripts()) return printJsonText(inv, description, [] {});
  const std::string shown = shownDescription(description, o.yaml);
  // With no --file-path, the text is printed. Otherwise it is written to that file with mode 0644
  // and nothing is printed; any write failure becomes a CommandError.
  if (o.filePath.empty()) {
    inv.out() << shown << "\n";
    return;
  }
  try {
    util::writeFileAtomically(o.filePath, shown, kDescriptionMode);
  } catch (const std::exception& e) {
    throw runtime::CommandError(e.what());
  }
}

}  // namespace

// Declares `get task <task-name>` with exactly one argument, completed from task names and needing
// a current project and a token. --job-id completes from job names and --file-path from file
// names.
std::vector<cli::CommandSpec> taskCommands() {
  using O = GetTaskOptions;
  using cli::completing;
  using cli::flag;
  using cli::text;
  return {
      withRecordOutput(cli::withOptions<O>(
          {.parent = "get",
           .use = "task <task-name> [flags]",
           .shortText = "get task instance",
           .args = cli::exactArgs(1),
           .argValues = {cli::namesOf(names::kTask)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {completing(text(&O::jobId, "job-id", 'j', "the job id"), cli::namesOf(names::kJob)),
           text(&O::instanceName, "instance-name", 'n', "the instance name"),
           flag(&O::event, "event", 'e', "whether to display events"),
           flag(&O::yaml, "yaml", 'y', "whether to display instance detail in YAML format"),
           completing(text(&O::filePath, "file-path", 'p',
                           "name of the file that stores the instance details."),
                      cli::fileNames())},
          getTask, checkGetTask)),
  };
}

}  // namespace plyx::commands
