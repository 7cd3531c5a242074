#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/arg_rule.h"
#include "cli/flag_spec.h"

namespace plyx::cli {

class Invocation;

/// A step of a command. It reports failure by throwing CommandError (printed as
/// "Error: <message>", status 1) or by calling ExitWithError.
using Handler = std::function<void(Invocation&)>;

/// The declaration of one command word: everything help, usage, parsing and completion need.
/// Leaves carry a run step; a spec without one answers that the command is not available yet.
struct CommandSpec {
  std::string parent;                ///< path of the parent below the root ("get"), "" for root children
  std::string use;                   ///< usage line; its first word is the command word
  std::vector<std::string> aliases;
  std::string shortText;
  ArgRule args;
  bool projectFlag = false;          ///< carries the shared --project flag and its pre-run step
  std::vector<FlagSpec> flags;       ///< the leaf's own flags, in declaration order
  Handler run;
  Handler postRun;                   ///< runs after a successful run step
  Handler preRun;                    ///< runs after the argument rule, before required flags
};

}  // namespace plyx::cli
