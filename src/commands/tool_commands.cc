/*
 * Builds the get, create, delete and import commands that apps and workflows share, and the common
 * steps of edit, each driven by a ToolFamily record whose words and function pointers differ by
 * family. toolCommands captures the family by reference in every handler lambda. get picks one of
 * three paths: a sample, the current project's list (optionally filtered by label), or one
 * definition that is shown or downloaded. delete, edit and get's detail turn the argument into a
 * reference through argumentReference, then into an id through calls.resolveId, before any
 * platform call on the item. The templates are instantiated at the end for the app and workflow
 * families only.
 */
#include "commands/tool_commands.h"

#include <filesystem>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "net/language.h"
#include "platform/app/app_records.h"
#include "platform/current_project.h"
#include "platform/definition/definition.h"
#include "platform/download_file.h"
#include "platform/input_file.h"
#include "platform/market.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "platform/record.h"
#include "platform/workflow/workflow_records.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

// Flags of `get <noun>`: --sample prints the family's template, --label filters the list, and
// --downloadPath turns a detail into a file.
struct GetToolOptions {
  bool sample = false;
  std::string label;
  std::string downloadPath;
};

// Flags of `create <noun>`: --yaml is the second way to name the definition file, and
// --description is handed to createFromFile.
struct CreateToolOptions {
  std::string yaml;
  std::string description;
};

// --rename of `import <noun>`, passed to the family's import call as given, whether empty or not.
struct ImportToolOptions {
  std::string rename;
};

// ---- get <noun> ----

template <class Family>
void checkGetTool(const Family& family, cli::Invocation& inv, const GetToolOptions& o) {
  // get takes no argument (list or sample) or one (detail). For example, two arguments, or `get
  // app x --sample`, fail with the family's argumentCount words and the usage.
  const auto count = inv.args().size();
  if (count > 1 || (count == 1 && o.sample))
    cli::failWithUsage(inv.command(), family.get.argumentCount, runtime::Logged::yes);
  // --sample and --downloadPath are each passed to refuseOutputWith under their flag names.
  if (o.sample) refuseOutputWith(inv, "sample");
  if (!o.downloadPath.empty()) refuseOutputWith(inv, "downloadPath");
}

// Reads the current project's list, logs listedLog when the family has one, and prints the list
// either as records or as the family's table.
template <class Family>
void showToolList(const Family& family, cli::Invocation& inv, const GetToolOptions& o) {
  const auto& settings = inv.context().settings;
  const auto list =
      family.calls.readList(inv.context(), settings.CurrentProjectId, family.get.listRead);
  if (!family.get.listedLog.empty()) log::info(family.get.listedLog);
  // The table always receives the whole list and the label, so renderTable does its own filtering;
  // only the record form below uses filterByLabel's result.
  const auto table = [&] {
    inv.out() << family.calls.renderTable(list, settings.CurrentProjectName, o.label);
  };
  // Filtered by label here, not by the platform: then the list is no longer its answer.
  if (o.label.empty()) return printRecords(inv, list, table);
  printComposedRecords(inv, family.calls.filterByLabel(list, o.label), table);
}

/// The id the argument of `get <noun>` names, a name looked up in the current project.
template <class Family>
std::string shownToolId(const Family& family, cli::Invocation& inv) {
  // Reads the first argument; getTool calls this only when there is one.
  const auto reference = argumentReference(inv, family.get.badReference);
  std::string id;
  try {
    // Any runtime_error from the lookup ends the command, with its message wrapped in the family's
    // unresolved words.
    id = family.calls.resolveId(inv.context(), reference);
  } catch (const std::runtime_error& e) {
    runtime::fail(family.get.unresolved.around(e.what()), runtime::Logged::yes);
  }
  // The resolved id is remarked on only for a reference by name, and only if the family has words
  // for it.
  if (reference.byName && !family.get.resolvedRemark.empty()) {
    remarks(inv) << family.get.resolvedRemark << id << "\n";
  }
  return id;
}

/// Writes the definition where --downloadPath says, as a file any project can create from.
template <class Family>
void downloadTool(const Family& family, cli::Invocation& inv, const std::string& downloadPath,
                  const typename Family::Definition& definition) {
  std::error_code error;
  // The path is made absolute first, so a bad path fails before the market check and before
  // anything is written.
  const std::string folder = std::filesystem::absolute(downloadPath, error).string();
  if (error) runtime::fail(error.message(), runtime::Logged::yes);
  // Items whose source project is the market catalogue are refused with the family's
  // downloadRefused words.
  if (definition.SourceProjectName == platform::kMarket) {
    runtime::fail(family.get.downloadRefused, runtime::Logged::yes);
  }
  // The file holds what downloadable returns for the definition, not the definition exactly as
  // read.
  const typename Family::File file{family.calls.downloadable(definition)};
  try {
    const std::string path =
        platform::downloadFilePath(folder, family.noun, definition.Name, definition.Version);
    platform::writeDownloadFile(path, platform::recordYaml(file));
  } catch (const std::exception& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  inv.out() << "download " << family.noun << " detail successfully!\n";
}

template <class Family>
void showToolDetail(const Family& family, cli::Invocation& inv, const GetToolOptions& o) {
  // The id is resolved before the read, so a malformed or unknown reference fails without the
  // definition call.
  const std::string id = shownToolId(family, inv);
  const auto& ctx = inv.context();
  const auto definition =
      family.calls.readDefinition(ctx, ctx.settings.CurrentProjectId, id, family.get.detailRead);
  // A download returns here, so neither the success log nor the detail output happens.
  if (!o.downloadPath.empty()) return downloadTool(family, inv, o.downloadPath, definition);
  log::info("get " + family.noun + " detail successfully!");
  // The definition as its author writes it (node labels without the platform's prefix), in
  // every form: it is what `create` takes back.
  printComposedRecords(inv, definition, [&] {
    inv.out() << platform::recordYaml(typename Family::File{definition}) << "\n";
  });
}

template <class Family>
void getTool(const Family& family, cli::Invocation& inv, const GetToolOptions& o) {
  const auto& ctx = inv.context();
  // Whenever --downloadPath is given, the download privilege is checked against the project list
  // before any branch is chosen. A refused user therefore fails with usage before any list or
  // detail is read.
  if (!o.downloadPath.empty()) {
    const auto refusal = platform::verifyUserRolePrivilege(ctx.settings, "download",
                                                           platform::getProjectListResponse(ctx));
    if (refusal) cli::failWithUsage(inv.command(), *refusal, runtime::Logged::yes);
  }
  // No argument with --sample prints the template in the system language. No argument otherwise
  // lists. One argument shows a detail, since checkGetTool allows no more.
  if (inv.args().empty() && o.sample) {
    inv.out() << family.calls.sample(net::getSystemLanguage()) << "\n";
  } else if (inv.args().empty()) {
    showToolList(family, inv, o);
  } else {
    showToolDetail(family, inv, o);
  }
}

// ---- create <noun> ----

/// The definition file named by the argument or by --yaml, never both.
template <class Family>
std::string definitionPath(const Family& family, const cli::Invocation& inv,
                           const CreateToolOptions& o) {
  // Both the check and the run call this, so both refuse the same way. `create app a.yaml b.yaml`
  // fails with tooManyArguments, and `create app a.yaml --yaml b.yaml` fails with argumentAndFlag.
  const auto& args = inv.args();
  if (args.size() > 1)
    cli::failWithUsage(inv.command(), family.create.tooManyArguments, runtime::Logged::yes);
  if (args.size() == 1 && !o.yaml.empty())
    cli::failWithUsage(inv.command(), family.create.argumentAndFlag, runtime::Logged::yes);
  // When the file is named neither way, this yields the empty --yaml value, which checkCreateTool
  // refuses.
  return args.size() == 1 ? args.front() : o.yaml;
}

template <class Family>
void checkCreateTool(const Family& family, cli::Invocation& inv, const CreateToolOptions& o) {
  const std::string path = definitionPath(family, inv, o);
  if (path.empty())
    cli::failWithUsage(inv.command(), family.create.noDefinition, runtime::Logged::yes);
  // If validateFile reports a problem, the command ends with that problem after the fixed "check
  // create <noun> flags failed, " prefix.
  if (auto problem = platform::validateFile(path)) {
    runtime::fail("check create " + family.noun + " flags failed, " + *problem,
                  runtime::Logged::yes);
  }
}

template <class Family>
void createTool(const Family& family, cli::Invocation& inv, const CreateToolOptions& o) {
  // The family reads and registers the file; the new id is then printed and logged with the same
  // message.
  const std::string id = family.createFromFile(inv, definitionPath(family, inv, o), o.description);
  const std::string message = "create " + family.noun + " succeed! " + family.noun + " id : " + id;
  inv.out() << message << "\n";
  log::info(message);
}

// ---- delete <noun> ----

template <class Family>
void checkDeleteTool(const Family& family, cli::Invocation& inv) {
  // delete needs exactly one argument, even though its spec accepts any number.
  if (inv.args().size() != 1)
    cli::failWithUsage(inv.command(), family.remove.argumentCount, runtime::Logged::yes);
  // For CountProjectTokenReference, the project and config are checked here. For the other order,
  // needsCurrentProject is set in the spec instead, and only the reference is parsed here with its
  // value discarded, so a malformed one already fails in the check.
  if (family.remove.order == DeleteCheckOrder::CountProjectTokenReference) {
    platform::validateProjectAndConfig(inv.context().settings);
  } else {
    argumentReference(inv, family.remove.badReference);
  }
}

template <class Family>
void deleteTool(const Family& family, cli::Invocation& inv) {
  const auto reference = argumentReference(inv, family.remove.badReference);
  std::string id;
  try {
    // Only NamedItemNotFound becomes a logged failure here; any other exception from the lookup
    // propagates.
    id = family.calls.resolveId(inv.context(), reference);
  } catch (const platform::NamedItemNotFound& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  // The removal is called with the resolved id, so the success line shows the id even when the
  // argument was a name.
  family.calls.remove(inv.context(), id);
  inv.out() << "delete " << family.noun << " success," << family.noun << " id : " << id << "\n";
}

// ---- import <noun> ----

template <class Family>
void importTool(const Family& family, cli::Invocation& inv, const ImportToolOptions& o) {
  // The single argument, guaranteed by exactArgs(1), goes to the platform as the source reference;
  // renderImport turns the call's answer into the printed text.
  const std::string answer = family.calls.import(inv.context(), inv.args().front(), o.rename);
  inv.out() << family.calls.renderImport(answer) << "\n";
}

// ---- edit <noun> ----

/// The item the argument of `edit <noun>` names.
template <class Family>
std::string editedId(const Family& family, cli::Invocation& inv) {
  const auto reference = argumentReference(inv, editBadReference(family.noun));
  // Only a reference by name into the market catalogue is refused here; references by id go on to
  // the lookup.
  if (reference.byName && reference.sourceProject == platform::kMarket) {
    runtime::fail(std::string(platform::kMarket) + " " + family.noun + " can not be edit",
                  runtime::Logged::yes);
  }
  try {
    // As in delete, only NamedItemNotFound is caught here.
    return family.calls.resolveId(inv.context(), reference);
  } catch (const platform::NamedItemNotFound& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
}

template <class Family>
typename Family::Definition editedDefinition(const Family& family, cli::Invocation& inv,
                                             const std::string& yamlPath, const std::string& id) {
  // A --yaml file replaces the stored definition entirely and is read with the "edit <noun> to api
  // failed, " prefix; without one, the platform's stored definition is read with get's detailRead
  // words.
  if (!yamlPath.empty()) {
    return readToolFile<typename Family::Definition>(inv.context(), yamlPath, family.noun,
                                                     "edit " + family.noun + " to api failed, ");
  }
  const auto& ctx = inv.context();
  return family.calls.readDefinition(ctx, ctx.settings.CurrentProjectId, id, family.get.detailRead);
}

}  // namespace

platform::NamedReference argumentReference(const cli::Invocation& inv,
                                           const ArgumentRefusal& refusal) {
  // Reads the first argument, so the caller must already have one.
  const std::string& argument = inv.args().front();
  // The current project name is given to the parser along with the argument; an empty result means
  // the argument is malformed.
  auto reference =
      platform::parseNamedReference(argument, inv.context().settings.CurrentProjectName);
  if (reference) return *std::move(reference);
  // The refusal words are put around the argument, and refusal.withUsage decides whether the
  // command fails with its usage or without.
  const std::string message = refusal.words.around(argument);
  if (refusal.withUsage) cli::failWithUsage(inv.command(), message, runtime::Logged::yes);
  runtime::fail(message, runtime::Logged::yes);
}

// Only the words are set here; withUsage keeps its default of true.
ArgumentRefusal editBadReference(const std::string& noun) {
  return {{"check edit " + noun + " flags failed "}};
}

// Builds the four specs. The checks share their refusal logic with the runs through definitionPath
// and argumentReference, so each refusal reads the same whenever it happens.
template <class Family>
SharedToolCommands toolCommands(const Family& family) {
  const std::string& noun = family.noun;
  // The help texts, the same sentence in both families.
  const std::string sampleHelp = "template for " + noun + " --sample";
  const std::string labelHelp = "filter " + noun + "s by label";
  const std::string yamlHelp = "file path for " + noun + " --yaml " + noun + ".yaml";
  const std::string descriptionHelp = "description for " + noun + " --description test template";
  using GetOptions = GetToolOptions;
  using CreateOptions = CreateToolOptions;
  using ImportOptions = ImportToolOptions;
  // get, create and delete accept any number of arguments in their specs and count them in their
  // checks; import declares exactly one.
  return {
      .get = withRecordOutput(cli::withOptions<GetOptions>(
          {.parent = "get",
           .use = family.idUse,
           .aliases = family.aliases,
           .shortText = "get a " + noun + " template or description...",
           .args = cli::anyArgs(),
           .argValues = {cli::namesOf(family.names)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::flag(&GetOptions::sample, "sample", 's', sampleHelp.c_str()),
           cli::completing(cli::text(&GetOptions::label, "label", 'l', labelHelp.c_str()),
                           cli::namesOf(names::kLabel)),
           cli::completing(cli::text(&GetOptions::downloadPath, "downloadPath", 'd',
                                     "download details to the path."),
                           cli::fileNames())},
          [&family](cli::Invocation& inv, const GetOptions& o) { getTool(family, inv, o); },
          [&family](cli::Invocation& inv, const GetOptions& o) { checkGetTool(family, inv, o); })),
      .create = cli::withOptions<CreateOptions>(
          {.parent = "create",
           .use = noun + " flags ...",
           .aliases = family.aliases,
           .shortText = "create a " + noun + " with " + noun + "-template.yaml file",
           .changes = cli::Changes::Platform,
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(cli::text(&CreateOptions::yaml, "yaml", 'y', yamlHelp.c_str()),
                           cli::fileNames()),
           cli::text(&CreateOptions::description, "description", 'd', descriptionHelp.c_str())},
          [&family](cli::Invocation& inv, const CreateOptions& o) { createTool(family, inv, o); },
          [&family](cli::Invocation& inv, const CreateOptions& o) {
            checkCreateTool(family, inv, o);
          }),
      .remove = {.parent = "delete",
                 .use = family.remove.use,
                 .aliases = family.aliases,
                 .shortText = "delete a " + noun + " template",
                 .changes = cli::Changes::Platform,
                 .args = cli::anyArgs(),
                 .argValues = {cli::namesOf(family.names)},
                 .projectFlag = true,
                 .needsCurrentProject =
                     family.remove.order == DeleteCheckOrder::ProjectCountReferenceToken,
                 .needsToken = true,
                 .run = [&family](cli::Invocation& inv) { deleteTool(family, inv); },
                 .check = [&family](cli::Invocation& inv) { checkDeleteTool(family, inv); }},
      .import = cli::withOptions<ImportOptions>(
          {.parent = "import",
           .use = noun + " <" + noun +
                  "-name:version:source_project_name> [flags]\n  plyx import " + noun + " <" +
                  noun + "-id:source_project_name> [flags]",
           .aliases = family.aliases,
           .shortText = "import a " + noun + " to current project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .argValues = {cli::namesOf(family.namesElsewhere)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::text(&ImportOptions::rename, "rename", 'r', family.renameHelp.c_str())},
          [&family](cli::Invocation& inv, const ImportOptions& o) { importTool(family, inv, o); }),
  };
}

// Resolves the id first, so a market name or an unknown reference fails before any file is read.
// It then reads the definition, lets applyFlags change it, and sends it back.
template <class Family>
void editTool(cli::Invocation& inv, const Family& family, const std::string& yamlPath,
              const std::function<void(typename Family::Definition&)>& applyFlags) {
  const std::string id = editedId(family, inv);
  auto definition = editedDefinition(family, inv, yamlPath, id);
  applyFlags(definition);
  try {
    // Only a CallError from the edit call gets the "edit <noun> to api failed, " prefix; other
    // exceptions propagate.
    family.calls.edit(inv.context(), id, definition);
  } catch (const platform::CallError& e) {
    runtime::fail("edit " + family.noun + " to api failed, " + e.what(), runtime::Logged::yes);
  }
  inv.out() << "edit " << family.noun << " succeed!\n";
  log::info("edit " + family.noun + " succeed!");
}

template <class Definition>
Definition readToolFile(const runtime::Context& ctx, const std::string& path,
                        const std::string& noun, const std::string& failurePrefix) {
  // The stage of a DefinitionError picks the message. A read failure names the file; any other
  // stage is reported as a failure to unmarshal the file under the noun.
  try {
    return platform::readDefinition<Definition>(ctx, path, noun);
  } catch (const platform::DefinitionError& e) {
    runtime::fail(failurePrefix + (e.stage() == platform::DefinitionError::Stage::Read
                                       ? "read file  " + path + " failed " + e.what()
                                       : noun + " Unmarshal  " + path + " failed " + e.what()),
                  runtime::Logged::yes);
  }
}

// The two families; their handlers are compiled here once.
using AppFamily =
    ToolFamily<platform::GetAppListResponse, platform::AppYamlContent, platform::AppYaml>;
using WorkflowFamily = ToolFamily<platform::GetWorkflowListResponse, platform::WorkflowYamlContent,
                                  platform::WorkflowYaml>;

// These are explicit instantiations for the app and workflow families. The templates are defined
// only in this file, so another family would have no definitions to link against.
template SharedToolCommands toolCommands(const AppFamily&);
template SharedToolCommands toolCommands(const WorkflowFamily&);
template void editTool(cli::Invocation&, const AppFamily&, const std::string&,
                       const std::function<void(platform::AppYamlContent&)>&);
template void editTool(cli::Invocation&, const WorkflowFamily&, const std::string&,
                       const std::function<void(platform::WorkflowYamlContent&)>&);
template platform::AppYamlContent readToolFile<platform::AppYamlContent>(const runtime::Context&,
                                                                         const std::string&,
                                                                         const std::string&,
                                                                         const std::string&);
template platform::WorkflowYamlContent readToolFile<platform::WorkflowYamlContent>(
    const runtime::Context&, const std::string&, const std::string&, const std::string&);

}  // namespace plyx::commands
