#pragma once

#include <string>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "util/logger.h"

namespace plyx::commands {

/// Logs `message` at level ERROR, then ends the command with it and the command's usage.
[[noreturn]] inline void failWithUsage(const cli::Invocation& inv, const std::string& message) {
  log::error(message);
  cli::exitWithErrorAndUsage(inv.command(), message);
}

}  // namespace plyx::commands
