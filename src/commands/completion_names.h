#pragma once

#include "cli/value_completion.h"

namespace plyx::commands {

// The kinds of name the command declarations complete to (cli::namesOf), as names::kJob and
// the like; each has its lookup in commands/completion_request.cc.
namespace names {
using enum cli::NameKind;
}  // namespace names

}  // namespace plyx::commands
