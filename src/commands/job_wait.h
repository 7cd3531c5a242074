#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_spec.h"

namespace plyx::cli {
class Invocation;
}

namespace plyx::commands {

/// Polls the jobs until each has a final status, printing "<id> <status>" on standard
/// output as each ends and the status changes on standard error when it is a terminal.
/// Polls on through outages of the platform (OutageWatch). Returns when every job
/// succeeded; otherwise ends the command with status 1 (a job failed, was cancelled or does
/// not exist), 2 (`timeout` ran out) or kJobStateUnknownStatus (without `timeout`, the
/// platform stayed silent for platform::longestSilence()).
void waitForJobs(cli::Invocation& inv, const std::vector<std::string>& ids,
                 std::optional<std::chrono::seconds> timeout);

/// The length of --timeout; ends the command with its usage when it is not one.
std::optional<std::chrono::seconds> waitTimeout(const cli::Invocation& inv,
                                                const std::string& text);

/// `wait job <id>...`.
cli::CommandSpec waitJobCommand();

}  // namespace plyx::commands
