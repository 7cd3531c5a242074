#pragma once

#include <string>

#include "runtime/errors.h"

namespace plyx::cli {

class Command;

// The error types live below both the command shell and the platform code; the shell names
// them as its own.
using runtime::CommandError;
using runtime::ExitRequest;
using runtime::exitWithError;

/// As exitWithError, followed by the usage text of `cmd`.
[[noreturn]] void exitWithErrorAndUsage(const Command& cmd, const std::string& message);

}  // namespace plyx::cli
