#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace plyx::runtime {
struct Context;
}

namespace plyx::cli {

class Command;

/// Executes a command line against the tree, with the context's streams and settings, and turns
/// every way a command can end into an exit status: 0 success, the requested status for
/// runtime::fail and its kin, 1 for an error the parser or a step reported, and 1 for an unexpected
/// failure inside a command (reported with the root usage and "Error: unexpected failure: ...",
/// never as success). Errors are logged here.
int runCommand(const Command& root, const std::vector<std::string>& args,
               runtime::Context& context);

}  // namespace plyx::cli
