#pragma once

#include "cli/command_spec.h"

namespace plyx::commands {

// Commands that change the platform (cli::Changes::Platform) answer as data and can show what
// they would send. The handlers stay as they are: the wrapper runs them with an answer
// recorder in the context (runtime/answer_recorder.h), which the platform call helper fills.
//
//  --output json|yaml, --jq   the platform's answer to the change (to several changes: a list
//                             of them, in order) instead of the usual text; an empty answer
//                             is null, one that is no JSON a string; when that form fails
//                             (a jq error), the answer on standard error and status
//                             kChangeMadeOutputFailedStatus
//  --dry-run                  checks, lookups and reads as usual, but each change is printed
//                             as {"method","url","body"} on a line of its own instead of being
//                             sent; status 0. A step that needs the answer of a change ends
//                             the run there, saying so on standard error.

/// The exit status of a change that was made but whose answer could not be printed in the
/// form asked for (--jq failed on it, say); the answer then goes to standard error as JSON. No
/// failed change ends with it, so a script can tell "nothing happened" from "done, the output
/// failed" and does not make the change again.
inline constexpr int kChangeMadeOutputFailedStatus = 3;

/// The flags above and the handler around the command's own.
cli::CommandSpec withChangeOutput(cli::CommandSpec spec);

/// --dry-run alone, for a command that changes only the local container engine.
cli::CommandSpec withDryRun(cli::CommandSpec spec);

}  // namespace plyx::commands
