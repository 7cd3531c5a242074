#include "commands/main_command.h"

#include <cstdlib>
#include <ostream>

#include "cli/completion.h"
#include "cli/executor.h"
#include "cli/exit_error.h"
#include "cli/help.h"
#include "cli/invocation.h"
#include "cli/suggestions.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/help_topics.h"
#include "config/environment_settings.h"
#include "config/profile.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "platform/current_project.h"
#include "platform/token.h"
#include "runtime/context.h"

namespace plyx::commands {
namespace {

// Pre-run step of the commands with the shared --project flag: a project named with the
// flag, or else by PLYX_PROJECT, becomes the current project of this run.
void initCurrentProjectId(cli::Invocation& inv) {
  if (inv.changed("project")) {
    platform::useProjectForRun(inv.context(), inv.str("project"));
  } else if (const auto name = config::projectFromProcessEnvironment()) {
    platform::useProjectForRun(inv.context(), *name);
  }
}

constexpr const char* kDebugFlag = "debug";
constexpr const char* kProfileFlag = "profile";

// Start-up read the settings of the profile the command line or PLYX_PROFILE chose; a name
// that cannot be one, or one the settings file lacks, ends every command but the one that
// makes it, before anything is sent.
void checkProfile(const cli::Invocation& inv) {
  const config::UserConfig& settings = inv.context().settings;
  if (!settings.Profile) return;
  const std::string& name = settings.Profile->name;
  if (const auto problem = config::profileNameProblem(name)) throw cli::CommandError(*problem);
  if (!settings.ProfileFound && !inv.command().spec().createsProfile) {
    throw cli::CommandError(config::unknownProfileMessage(name, config::paths().settingsFile));
  }
}

// The request trace: --debug when given, else the settings ("debug = true" or PLYX_DEBUG).
// Set for every run, so a client shared by several runs never keeps an earlier one's trace.
void applyGlobalFlags(cli::Invocation& inv) {
  checkProfile(inv);
  runtime::Context& ctx = inv.context();
  if (inv.changed(kDebugFlag)) {
    ctx.settings.Debug = inv.boolean(kDebugFlag);
    ctx.settings.Sources[kDebugFlag] = config::SettingSource::Flag;
  }
  ctx.http.SetTrace(ctx.settings.Debug ? &ctx.err : nullptr);
}

const char* processVariable(const char* name) {
  return std::getenv(name);
}

cli::Requirements platformRequirements() {
  return {
      .currentProject =
          [](cli::Invocation& inv) { platform::validateProjectAndConfig(inv.context().settings); },
      .token = [](cli::Invocation& inv) { platform::getToken(inv.context()); },
      .globalFlags = applyGlobalFlags};
}

// "help [command]": the help of the node the words name, or a topic that is no command.
void showHelp(cli::Invocation& inv) {
  if (inv.args().size() == 1) {
    if (const auto topic = helpTopic(inv.args().front())) {
      inv.out() << *topic;
      return;
    }
  }
  const cli::Command* node = &inv.command().root();
  for (const auto& word : inv.args()) {
    const cli::Command* child = node->findChild(word);
    if (child == nullptr) throw cli::CommandError("unknown help topic " + cli::quoted(word));
    node = child;
  }
  inv.out() << cli::helpText(*node);
}

cli::CommandSpec completionLeaf(const std::string& shell,
                                std::string (*script)(const cli::Command&)) {
  return {.parent = "completion",
          .use = shell,
          .shortText = "Generate the autocompletion script for " + shell,
          .args = cli::noArgs(),
          .run = [script](cli::Invocation& inv) { inv.out() << script(inv.command().root()); }};
}

std::vector<cli::CommandSpec> parserCommands() {
  return {
      {.use = "help [command]",
       .shortText = "Help about any command, or the topics environment and exit-codes",
       .argValues = {cli::namesOf(names::kHelpTopic)},
       .run = showHelp},
      {.use = "completion",
       .shortText = "Generate the autocompletion script for the specified shell"},
      completionLeaf("bash", cli::bashCompletion),
      completionLeaf("zsh", cli::zshCompletion),
      completionLeaf("fish", cli::fishCompletion),
  };
}

}  // namespace

std::unique_ptr<cli::Command> newMainCommand(const config::UserConfig& settings) {
  auto root = std::make_unique<cli::Command>(
      cli::CommandSpec{.use = "plyx",
                       .shortText = "A simple command client for plyx.",
                       .flagCommands = {{"--version", "version"}},
                       .flags = {cli::boolFlag(kDebugFlag, 0, false,
                                               "trace every request to standard error, secrets "
                                               "redacted (any command)"),
                                 cli::stringFlag(kProfileFlag, 0, "",
                                                 "use the settings of this profile, a section of "
                                                 "the settings file (any command)")}});
  auto specs = allCommands();
  for (auto& spec : parserCommands()) specs.push_back(std::move(spec));
  for (auto& spec : specs) {
    cli::Command* parent = root->findPath(spec.parent);
    if (parent == nullptr)
      throw std::logic_error("command group \"" + spec.parent + "\" is missing");
    if (spec.projectFlag && !spec.preRun) spec.preRun = initCurrentProjectId;
    parent->addChild(std::move(spec));
  }
  root->setRequirements(platformRequirements());
  showProjectDefault(*root, settings);
  return root;
}

void showProjectDefault(cli::Command& node, const config::UserConfig& settings) {
  if (node.spec().projectFlag) node.setProjectDefault(settings.CurrentProjectName);
  for (const auto& child : node.children()) showProjectDefault(*child, settings);
}

CommandLineOutline outlineCommandLine(const cli::Command& root,
                                      const std::vector<std::string>& args) {
  const cli::Command& named = cli::namedCommand(root, args);
  const cli::Command* completion = root.findChild("completion");
  bool underCompletion = false;
  for (const cli::Command* node = &named; node != nullptr; node = node->parent()) {
    underCompletion = underCompletion || node == completion;
  }
  return {.completion = underCompletion,
          .profile = config::chooseProfile(cli::givenFlagValue(root, args, kProfileFlag),
                                           processVariable)};
}

}  // namespace plyx::commands
