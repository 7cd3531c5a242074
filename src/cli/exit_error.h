#pragma once

#include <string>

#include "runtime/errors.h"

namespace plyx::cli {

class Command;

// The error types live below both the command shell and the platform code; the shell names
// them as its own.
using runtime::CommandError;
using runtime::ExitRequest;
using runtime::fail;
using runtime::Logged;

/// As fail, with the usage text of `cmd` after the message.
[[noreturn]] void failWithUsage(const Command& cmd, const std::string& message, Logged logged);

}  // namespace plyx::cli
