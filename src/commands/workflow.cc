// Workflows: versioned graphs of tasks, each task running one app.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>

#include "cli/options.h"
#include "commands/command_failures.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "net/language.h"
#include "platform/call.h"
#include "platform/definition/definition.h"
#include "platform/download_file.h"
#include "platform/input_file.h"
#include "platform/json_format.h"
#include "platform/key_value_args.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "platform/record.h"
#include "platform/workflow/workflow_calls.h"
#include "platform/workflow/workflow_content.h"
#include "platform/workflow/workflow_import.h"
#include "platform/workflow/workflow_records.h"
#include "platform/workflow/workflow_reference.h"
#include "platform/workflow/workflow_table.h"
#include "platform/workflow/workflow_template.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

constexpr const char* kWorkflowAlias = "wf";
constexpr const char* kWorkflowIdUse =
    "workflow ID(name:version:source_kestrune_project_name or workflow id) ...";

// Where the public catalogue's workflows say they came from.
constexpr const char* kMarket = "[Asset Market]";

// The platform's bounds of a workflow's timeout, in minutes.
constexpr std::int32_t kMinTimeout = 1;
constexpr std::int32_t kMaxTimeout = 144000;

/// A workflow definition file, or the message naming why it could not be read (the file
/// system's or the decoder's words after the file's path).
platform::WorkflowYamlContent readWorkflowFile(const std::string& path,
                                               const std::string& failurePrefix = "") {
  try {
    return platform::readDefinition<platform::WorkflowYamlContent>(path, "workflow");
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged(failurePrefix +
                        (e.stage() == platform::DefinitionError::Stage::Read
                             ? "read file  " + path + " failed " + e.what()
                             : "workflow Unmarshal  " + path + " failed " + e.what()));
  }
}

struct CreateWorkflowOptions {
  std::string yaml;
  std::string description;
};

/// The definition file named by the argument or by --yaml, never both.
std::string definitionPath(const cli::Invocation& inv, const CreateWorkflowOptions& options) {
  const auto& args = inv.args();
  if (args.size() > 1) {
    failWithUsage(inv, "only one argument is required for creating a workflow ");
  }
  if (args.size() == 1 && !options.yaml.empty()) {
    failWithUsage(inv,
                  "only one argument or flag (--yaml) is required for creating a workflow ");
  }
  return args.size() == 1 ? args.front() : options.yaml;
}

void checkCreateWorkflow(cli::Invocation& inv, const CreateWorkflowOptions& options) {
  const std::string path = definitionPath(inv, options);
  if (path.empty()) failWithUsage(inv, "a YAML template is required for creating a workflow ");
  if (auto problem = platform::validateFile(path)) {
    runtime::failLogged("check create workflow flags failed, " + *problem);
  }
}

void createWorkflow(cli::Invocation& inv, const CreateWorkflowOptions& options) {
  platform::WorkflowYamlContent workflow = readWorkflowFile(definitionPath(inv, options));
  if (!options.description.empty()) workflow.Description = options.description;
  const std::string id = platform::createWorkflow(inv.context(), platform::workflowDto(workflow));
  const std::string message = "create workflow succeed! workflow id : " + id;
  inv.out() << message << "\n";
  log::Info(message);
}

struct GetWorkflowOptions {
  bool sample = false;
  std::string label;
  std::string downloadPath;
};

void checkGetWorkflow(cli::Invocation& inv, const GetWorkflowOptions& o) {
  const auto count = inv.args().size();
  if (count > 1 || (count == 1 && o.sample)) {
    failWithUsage(inv, "only one argument is required for the get workflow command ");
  }
  if (o.sample) refuseOutputWith(inv, "sample");
  if (!o.downloadPath.empty()) refuseOutputWith(inv, "downloadPath");
}

void showWorkflowList(cli::Invocation& inv, const GetWorkflowOptions& o) {
  const auto& settings = inv.context().settings;
  std::string body;
  try {
    body = platform::getWorkflowRes(inv.context(), settings.CurrentProjectId, "");
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("failed to get the workflow list. error information: ") +
                        e.what() + " ");
  }
  const auto list = platform::decode<platform::GetWorkflowListResp>(
      body, {.undecodable = {"unmarshal getWorkflowListResp failed "}});
  printRecords(inv, platform::filterWorkflowsByLabel(list, o.label), [&] {
    inv.out() << platform::renderWorkflowTable(list, settings.CurrentProjectName, o.label);
  });
}

/// Writes the workflow where --downloadPath says, as a definition any project can create.
void downloadWorkflow(cli::Invocation& inv, const GetWorkflowOptions& o,
                      const platform::WorkflowYamlContent& workflow) {
  std::error_code error;
  const std::string folder = std::filesystem::absolute(o.downloadPath, error).string();
  if (error) runtime::failLogged(error.message());
  if (workflow.SourceProjectName == kMarket) {
    runtime::failLogged("the workflow does not support download");
  }
  const platform::WorkflowYaml file{platform::downloadableWorkflow(workflow)};
  try {
    const std::string path =
        platform::downloadFilePath(folder, "workflow", workflow.Name, workflow.Version);
    platform::writeDownloadFile(path, platform::recordYaml(file));
  } catch (const std::exception& e) {
    runtime::failLogged(e.what());
  }
  inv.out() << "download workflow detail successfully!\n";
}

void showWorkflowDetail(cli::Invocation& inv, const GetWorkflowOptions& o) {
  const std::string& argument = inv.args().front();
  const auto& settings = inv.context().settings;
  const auto reference = platform::parseWorkflowReference(argument, settings.CurrentProjectName);
  if (!reference) runtime::failLogged("check get workflow params failed " + argument);
  std::string id;
  try {
    id = platform::resolveWorkflowId(inv.context(), *reference);
  } catch (const std::runtime_error& e) {
    runtime::failLogged(std::string("get workflow by name and version failed, error is ") +
                        e.what());
  }
  std::string body;
  try {
    body = platform::getWorkflowRes(inv.context(), settings.CurrentProjectId, id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("get workflow detail failed, error is ") + e.what());
  }
  const platform::WorkflowYaml yaml{
      platform::workflowYamlOf(platform::decodeWorkflowDetail(body))};
  if (!o.downloadPath.empty()) return downloadWorkflow(inv, o, yaml.Workflow);
  log::Info("get workflow detail successfully!");
  printRecords(inv, yaml.Workflow, [&] { inv.out() << platform::recordYaml(yaml) << "\n"; });
}

void getWorkflow(cli::Invocation& inv, const GetWorkflowOptions& o) {
  const auto& ctx = inv.context();
  if (!o.downloadPath.empty()) {
    const auto refusal = platform::verifyUserRolePrivilege(ctx.settings, "download",
                                                           platform::getProjectListResponse(ctx));
    if (refusal) failWithUsage(inv, *refusal);
  }
  if (inv.args().empty() && o.sample) {
    inv.out() << platform::workflowTemplate(net::getSystemLanguage()) << "\n";
  } else if (inv.args().empty()) {
    showWorkflowList(inv, o);
  } else {
    showWorkflowDetail(inv, o);
  }
}

struct EditWorkflowOptions {
  std::string yaml;
  std::string summary;
  std::string description;
  std::string outputDir;
  std::optional<std::int32_t> timeout;
  std::string labels;
};

/// The workflow reference of the argument; a wrong count of ":" parts ends with `message`
/// (the argument appended) and the usage, before any request.
platform::WorkflowReference referenceOrUsage(const cli::Invocation& inv,
                                             const std::string& message) {
  const std::string& argument = inv.args().front();
  const auto reference = platform::parseWorkflowReference(
      argument, inv.context().settings.CurrentProjectName);
  if (!reference) failWithUsage(inv, message + argument);
  return *reference;
}

void checkEditWorkflow(cli::Invocation& inv, const EditWorkflowOptions& o) {
  if (o.timeout && (*o.timeout < kMinTimeout || *o.timeout > kMaxTimeout)) {
    failWithUsage(inv, "edit workflow with flag timeout limit [1-144000]");
  }
  const bool changes = !o.yaml.empty() || !o.summary.empty() || !o.description.empty() ||
                       !o.outputDir.empty() || o.timeout || !o.labels.empty();
  if (!changes) failWithUsage(inv, "at least one flag is required for the edit workflow command ");
  if (inv.args().size() != 1) failWithUsage(inv, "edit workflow command needs only one arguments");
  if (!o.yaml.empty()) {
    if (auto problem = platform::validateFile(o.yaml)) {
      runtime::failLogged("check edit workflow flags failed, " + *problem);
    }
  }
  referenceOrUsage(inv, "check edit workflow flags failed ");
}

/// The workflow the argument names; a catalogue workflow named by name cannot be edited.
std::string editedWorkflowId(cli::Invocation& inv) {
  const auto reference = referenceOrUsage(inv, "check edit workflow flags failed ");
  if (reference.byName && reference.sourceProject == kMarket) {
    runtime::failLogged(std::string(kMarket) + " workflow can not be edit");
  }
  try {
    return platform::resolveWorkflowId(inv.context(), reference);
  } catch (const platform::WorkflowNotFound& e) {
    runtime::failLogged(e.what());
  }
}

/// The definition to change: the file's, or the workflow's own as the platform keeps it
/// (its tasks naming their apps by the platform's ids).
platform::WorkflowYamlContent editedDefinition(cli::Invocation& inv, const EditWorkflowOptions& o,
                                               const std::string& id) {
  if (!o.yaml.empty()) return readWorkflowFile(o.yaml, "edit workflow to api failed, ");
  std::string body;
  try {
    body = platform::getWorkflowRes(inv.context(), inv.context().settings.CurrentProjectId, id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("get workflow detail failed, error is ") + e.what());
  }
  return platform::workflowYamlOf(platform::decodeWorkflowDetail(body));
}

void editWorkflow(cli::Invocation& inv, const EditWorkflowOptions& o) {
  const std::string id = editedWorkflowId(inv);
  platform::WorkflowYamlContent workflow = editedDefinition(inv, o, id);
  if (!o.summary.empty()) workflow.Summary = o.summary;
  if (!o.description.empty()) workflow.Description = o.description;
  if (!o.outputDir.empty()) workflow.OutputDir = o.outputDir;
  if (o.timeout) workflow.Timeout = *o.timeout;
  if (!o.labels.empty()) workflow.Labels = platform::getSpiltList(o.labels);
  try {
    platform::editWorkflow(inv.context(), id, platform::workflowDto(workflow));
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("edit workflow to api failed, ") + e.what());
  }
  inv.out() << "edit workflow succeed!\n";
  log::Info("edit workflow succeed!");
}

// The current project comes before the argument count (the executor checks it first).
void checkDeleteWorkflow(cli::Invocation& inv) {
  if (inv.args().size() != 1) {
    failWithUsage(inv, "only one argument is required for the delete workflow command ");
  }
  referenceOrUsage(inv, "check delete workflow params failed ");
}

void deleteWorkflow(cli::Invocation& inv) {
  std::string id;
  try {
    id = platform::resolveWorkflowId(
        inv.context(), referenceOrUsage(inv, "check delete workflow params failed "));
  } catch (const platform::WorkflowNotFound& e) {
    runtime::failLogged(e.what());
  }
  platform::deleteWorkflow(inv.context(), id);
  inv.out() << "delete workflow success,workflow id : " << id << "\n";
}

struct ImportWorkflowOptions {
  std::string rename;
};

void importWorkflow(cli::Invocation& inv, const ImportWorkflowOptions& options) {
  const std::string answer =
      platform::importWorkflow(inv.context(), inv.args().front(), options.rename);
  inv.out() << platform::formatJsonLine(answer) << "\n";
}

}  // namespace

std::vector<cli::CommandSpec> workflowCommands() {
  auto text = []<class O>(std::string O::*member, const char* name, char shorthand,
                          const char* help) {
    return cli::option(member, {.name = name, .shorthand = shorthand, .help = help});
  };
  return {
      withRecordOutput(cli::withOptions<GetWorkflowOptions>(
          {.parent = "get",
           .use = kWorkflowIdUse,
           .aliases = {kWorkflowAlias},
           .shortText = "get a workflow template or description...",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::option(&GetWorkflowOptions::sample, {.name = "sample",
                                                     .shorthand = 's',
                                                     .defaultValue = "false",
                                                     .help = "template for workflow --sample"}),
           text(&GetWorkflowOptions::label, "label", 'l', "filter workflows by label"),
           text(&GetWorkflowOptions::downloadPath, "downloadPath", 'd',
                "download details to the path.")},
          getWorkflow, checkGetWorkflow)),
      cli::withOptions<CreateWorkflowOptions>(
          {.parent = "create",
           .use = "workflow flags ...",
           .aliases = {kWorkflowAlias},
           .shortText = "create a workflow with workflow-template.yaml file",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {text(&CreateWorkflowOptions::yaml, "yaml", 'y',
                "file path for workflow --yaml workflow.yaml"),
           text(&CreateWorkflowOptions::description, "description", 'd',
                "description for workflow --description test template")},
          createWorkflow, checkCreateWorkflow),
      cli::withOptions<EditWorkflowOptions>(
          {.parent = "edit",
           .use = kWorkflowIdUse,
           .aliases = {kWorkflowAlias},
           .shortText = "edit a workflow template",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {text(&EditWorkflowOptions::yaml, "yaml", 'y', "yaml path for workflow --yaml app.yaml"),
           text(&EditWorkflowOptions::summary, "summary", 's',
                "short description for workflow --summary workflow summary"),
           text(&EditWorkflowOptions::description, "description", 'd',
                "description for workflow --description test template"),
           text(&EditWorkflowOptions::outputDir, "output_dir", 'o',
                "output dir for workflow --output_dir current project file path"),
           // The help shows the smallest 32-bit value as the default: "not given".
           cli::option(&EditWorkflowOptions::timeout,
                       {.name = "timeout",
                        .shorthand = 't',
                        .defaultValue = std::to_string(std::numeric_limits<std::int32_t>::min()),
                        .help = "timeout for workflow --timeout 8000"}),
           text(&EditWorkflowOptions::labels, "labels", 'l', "labels for workflow --labels a;b")},
          editWorkflow, checkEditWorkflow),
      {.parent = "delete",
       .use = "workflow ID(name:version:source_kestrune_project_name or app id) ...",
       .aliases = {kWorkflowAlias},
       .shortText = "delete a workflow template",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = deleteWorkflow,
       .check = checkDeleteWorkflow},
      cli::withOptions<ImportWorkflowOptions>(
          {.parent = "import",
           .use = "workflow <workflow-name:version:source_project_name> [flags]\n"
                  "  plyx import workflow <workflow-id:source_project_name> [flags]",
           .aliases = {kWorkflowAlias},
           .shortText = "import a workflow to current project",
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {text(&ImportWorkflowOptions::rename, "rename", 'r', "rename destination workflow")},
          importWorkflow),
  };
}

}  // namespace plyx::commands
