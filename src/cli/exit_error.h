#pragma once

#include <string>

#include "runtime/errors.h"

namespace plyx::cli {

class Command;

// The error types live below both the command shell and the platform code; the shell names
// them as its own.
using runtime::CommandError;
using runtime::ExitRequest;
using runtime::ExitWithError;

/// As ExitWithError, followed by the usage text of `cmd`.
[[noreturn]] void ExitWithErrorAndUsage(const Command& cmd, const std::string& message);

}  // namespace plyx::cli
