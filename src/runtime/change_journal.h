#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/context.h"

namespace plyx::runtime {

/// What a command that changes the platform did, for the forms that show it as data. The
/// platform call helper (platform/call.h) fills it while a command runs: each change it sent
/// and the platform's answer, or, in a dry run, each change it would have sent.
struct ChangeJournal {
  /// Changes are shown on `requests` instead of being sent.
  bool dryRun = false;
  /// Where a dry run shows each change request, one JSON object per line.
  std::ostream* requests = nullptr;
  /// The bodies of the platform's answers to the changes sent, in order.
  std::vector<std::string> answers;
  /// A dry run took an answer it never received as empty; a later request may depend on it.
  bool answerAssumed = false;
};

/// Whether the command running in `ctx` only shows its changes.
inline bool isDryRun(const Context& ctx) { return ctx.changes != nullptr && ctx.changes->dryRun; }

}  // namespace plyx::runtime
