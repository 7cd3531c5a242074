#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/arg_rule.h"
#include "cli/flag_spec.h"
#include "cli/value_completion.h"

namespace plyx::cli {

class Invocation;

/// What a run of the command changes. It decides the flags that show or answer for a change
/// (commands/change_output.h), so it is declared with the command rather than read from the
/// word it happens to be named by.
enum class Changes {
  Nothing,      ///< reads only
  Platform,     ///< what the platform keeps: --output/--jq answer, --dry-run shows it
  LocalEngine,  ///< only the local container engine: --dry-run shows it; there is no answer
};

/// A step of a command. It reports failure by throwing CommandError (printed as
/// "Error: <message>", status 1) or by calling runtime::fail.
using Handler = std::function<void(Invocation&)>;

/// The declaration of one command word: everything help, usage, parsing and completion need.
/// Leaves carry a run step; a spec without one answers that the command is not available yet.
struct CommandSpec {
  std::string parent;  ///< path of the parent below the root ("get"), "" for root children
  std::string use;     ///< usage line; its first word is the command word
  std::vector<std::string> aliases;
  std::string shortText;
  Changes changes = Changes::Nothing;
  ArgRule args;
  /// What the shells offer for each positional argument, by position; the last one also
  /// serves the arguments after it when the rule takes any number. Nothing by default.
  std::vector<ValueCompletion> argValues;
  bool projectFlag = false;  ///< carries the shared --project flag and its pre-run step
  /// Run by the executor before the run step: the command works on the current project
  /// (ends with the switch-project hint when there is none; before the check step), and it
  /// needs a token (after the check step, so that missing credentials are reported before
  /// any request but after the command's own input checks).
  bool needsCurrentProject = false;
  bool needsToken = false;
  /// The command may name a profile the settings file has no section for yet (it makes
  /// one); every other command refuses such a profile before its pre-run step.
  bool createsProfile = false;
  /// On the root: a flag typed alone that stands for a command ("--version" for
  /// "version"), as the command lines people are used to have it.
  std::vector<std::pair<std::string, std::string>> flagCommands;
  std::vector<FlagSpec> flags;  ///< the leaf's own flags, in declaration order
  Handler run;
  Handler postRun;  ///< runs after a successful run step
  Handler preRun;   ///< runs after the argument rule, before required flags
  /// Checks of the command line alone that come before the current project, for commands
  /// that tell a wrong call even outside any project; after the required flags.
  Handler checkBeforeProject;
  /// Local checks of what the run step will use, after the required flags and the current
  /// project and before the token, so that a wrong call is told without a token being fetched.
  Handler check;
};

/// Puts `inputCheck` ahead of the command's own checks, in the first check step it has, so a
/// check many commands share comes first whichever step a command declares its own in.
inline void checkFirst(CommandSpec& spec, Handler inputCheck) {
  Handler& first = spec.checkBeforeProject ? spec.checkBeforeProject : spec.check;
  first = [inputCheck = std::move(inputCheck), own = std::move(first)](Invocation& inv) {
    inputCheck(inv);
    if (own) own(inv);
  };
}

/// What the attributes needsCurrentProject and needsToken do; given to the root by whoever
/// builds the tree, so the command shell does not depend on the platform code.
struct Requirements {
  Handler currentProject;
  Handler token;
  /// Applies the root's global flags (--debug) to the run; before every leaf's pre-run step.
  Handler globalFlags;
};

}  // namespace plyx::cli
