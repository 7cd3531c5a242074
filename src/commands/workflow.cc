// Workflows: versioned graphs of tasks, each task running one app.
#include <cstdint>
#include <optional>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/tool_commands.h"
#include "platform/input_file.h"
#include "platform/key_value_args.h"
#include "platform/workflow/workflow_calls.h"
#include "platform/workflow/workflow_content.h"
#include "platform/workflow/workflow_import.h"
#include "platform/workflow/workflow_records.h"
#include "platform/workflow/workflow_reference.h"
#include "platform/workflow/workflow_table.h"
#include "platform/workflow/workflow_template.h"
#include "runtime/errors.h"

namespace plyx::commands {

namespace {

// Usage text for the get and edit commands. A workflow is named either by a name:version:project
// triple or by its id.
constexpr const char* kWorkflowIdUse =
    "workflow ID(name:version:source_kestrune_project_name or workflow id) ...";

// The platform's bounds of a workflow's timeout, in minutes.
constexpr std::int32_t kMinTimeout = 1;
// checkEditWorkflow enforces these bounds. 144000 minutes is 100 days.
constexpr std::int32_t kMaxTimeout = 144000;

// Create step for a --yaml file. readToolFile parses the file into workflow content, a non-empty
// --description replaces the file's description, and createWorkflow's result string is returned to
// the shared create command.
std::string createWorkflowFromFile(const cli::Invocation& inv, const std::string& path,
                                   const std::string& description) {
  auto workflow = readToolFile<platform::WorkflowYamlContent>(inv.context(), path, "workflow", "");
  if (!description.empty()) workflow.Description = description;
  return platform::createWorkflow(inv.context(), workflow);
}

// Describes workflows to the shared tool-command machinery. toolCommands builds get, create,
// delete and import from these texts and platform calls, and editTool uses the same family for
// edit. The quoted strings are the exact error messages users see, so changing one changes the
// output.
const ToolFamily<platform::GetWorkflowListResponse, platform::WorkflowYamlContent,
                 platform::WorkflowYaml>
    kWorkflows{
        .noun = "workflow",
        .aliases = {"wf"},
        .names = names::kWorkflow,
        .namesElsewhere = names::kWorkflowElsewhere,
        .idUse = kWorkflowIdUse,
        .get = {.argumentCount = "only one argument is required for the get workflow command ",
                .badReference = {{"check get workflow params failed "}, false},
                .unresolved = {"get workflow by name and version failed, error is "},
                .listRead = {{"failed to get the workflow list. error information: ", " "},
                             {"unmarshal getWorkflowListResp failed "}},
                .detailRead = {{"get workflow detail failed, error is "},
                               {"json marshal get workflow res failed "}},
                .downloadRefused = "the workflow does not support download"},
        .remove = {.use = "workflow ID(name:version:source_kestrune_project_name or app id) ...",
                   .argumentCount =
                       "only one argument is required for the delete workflow command ",
                   .badReference = {{"check delete workflow params failed "}},
                   .order = DeleteCheckOrder::ProjectCountReferenceToken},
        .create = {.tooManyArguments = "only one argument is required for creating a workflow ",
                   .argumentAndFlag =
                       "only one argument or flag (--yaml) is required for creating a workflow ",
                   .noDefinition = "a YAML template is required for creating a workflow "},
        .renameHelp = "rename destination workflow",
        .calls = {.sample = platform::workflowTemplate,
                  .readList = platform::listWorkflows,
                  .filterByLabel = platform::filterWorkflowsByLabel,
                  .renderTable = platform::renderWorkflowTable,
                  .resolveId = platform::resolveWorkflowId,
                  .readDefinition = platform::getWorkflowDefinition,
                  .downloadable = platform::downloadableWorkflow,
                  .edit = platform::editWorkflow,
                  .remove = platform::deleteWorkflow,
                  .import = platform::importWorkflow,
                  .renderImport = platform::renderWorkflowImport},
        .createFromFile = createWorkflowFromFile,
    };

// Values of the edit flags. An empty string or an absent timeout means "leave this field as it
// is". The optional makes a timeout that was given distinguishable from one that was not.
struct EditWorkflowOptions {
  std::string yaml;
  std::string summary;
  std::string description;
  std::string outputDir;
  std::optional<std::int32_t> timeout;
  std::string labels;
};

// Check order matters for which message users see. The timeout range is checked first, then that
// some flag is set, then the argument count, then the YAML file, then the reference shape. For
// example, --timeout 0 with no argument fails on the range, not the count.
void checkEditWorkflow(cli::Invocation& inv, const EditWorkflowOptions& o) {
  if (o.timeout && (*o.timeout < kMinTimeout || *o.timeout > kMaxTimeout)) {
    cli::failWithUsage(inv.command(), "edit workflow with flag timeout limit [1-144000]",
                       runtime::Logged::yes);
  }
  // A timeout that is given counts as a change even though it has no string form.
  const bool changes = !o.yaml.empty() || !o.summary.empty() || !o.description.empty() ||
                       !o.outputDir.empty() || o.timeout || !o.labels.empty();
  if (!changes)
    cli::failWithUsage(inv.command(),
                       "at least one flag is required for the edit workflow command ",
                       runtime::Logged::yes);
  // The spec accepts any arguments, so exactly one is demanded here.
  if (inv.args().size() != 1)
    cli::failWithUsage(inv.command(), "edit workflow command needs only one arguments",
                       runtime::Logged::yes);
  if (!o.yaml.empty()) {
    if (auto problem = platform::validateFile(o.yaml)) {
      runtime::fail("check edit workflow flags failed, " + *problem, runtime::Logged::yes);
    }
  }
  // A malformed reference is refused before the token is fetched.
  argumentReference(inv, editBadReference(kWorkflows.noun));
}

// editTool is given the --yaml path and a callback that copies each given flag onto the workflow
// content. Fields whose flags were left empty keep the content's value.
void editWorkflow(cli::Invocation& inv, const EditWorkflowOptions& o) {
  editTool(inv, kWorkflows, o.yaml, [&](platform::WorkflowYamlContent& workflow) {
    if (!o.summary.empty()) workflow.Summary = o.summary;
    if (!o.description.empty()) workflow.Description = o.description;
    if (!o.outputDir.empty()) workflow.OutputDir = o.outputDir;
    if (o.timeout) workflow.Timeout = *o.timeout;
    // getSplitList splits the --labels text into a list. The help and the completion use ';' as
    // the separator, as in "a;b".
    if (!o.labels.empty()) workflow.Labels = platform::getSplitList(o.labels);
  });
}

}  // namespace

std::vector<cli::CommandSpec> workflowCommands() {
  // get, create, delete and import come from the shared family. edit is built here because its
  // flags are specific to workflows. The returned order is get, create, edit, delete, import.
  SharedToolCommands shared = toolCommands(kWorkflows);
  using O = EditWorkflowOptions;
  return {
      std::move(shared.get),
      std::move(shared.create),
      cli::withOptions<O>(
          {.parent = "edit",
           .use = kWorkflowIdUse,
           .aliases = kWorkflows.aliases,
           .shortText = "edit a workflow template",
           .changes = cli::Changes::Platform,
           .args = cli::anyArgs(),
           .argValues = {cli::namesOf(names::kWorkflow)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(
               cli::text(&O::yaml, "yaml", 'y', "yaml path for workflow --yaml app.yaml"),
               cli::fileNames()),
           cli::text(&O::summary, "summary", 's',
                     "short description for workflow --summary workflow summary"),
           cli::text(&O::description, "description", 'd',
                     "description for workflow --description test template"),
           cli::text(&O::outputDir, "output_dir", 'o',
                     "output dir for workflow --output_dir current project file path"),
           // The help shows the smallest 32-bit value as the default: "not given".
           cli::number(&O::timeout, "timeout", 't', "-2147483648",
                       "timeout for workflow --timeout 8000"),
           cli::completing(cli::text(&O::labels, "labels", 'l', "labels for workflow --labels a;b"),
                           cli::namesOf(names::kLabel, ';'))},
          editWorkflow, checkEditWorkflow),
      std::move(shared.remove),
      std::move(shared.import),
  };
}

}  // namespace plyx::commands
