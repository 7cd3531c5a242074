#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace plyx::runtime {
struct Context;
}

namespace plyx::cli {

class Command;

/// Runs a command line (without the program path) against the tree. An error of the parser,
/// an argument rule, a flag check, a required flag or a pre-run/run step is printed to the
/// context's standard error as
/// "Error: <message>" and returned so that the entry can log it and end with status 1.
/// ExitRequest and unexpected exceptions pass through to the entry.
std::optional<std::string> execute(const Command& root, const std::vector<std::string>& args,
                                   runtime::Context& context);

/// The message of a failed argument rule, or nothing when `count` arguments satisfy it.
std::optional<std::string> checkArgRule(const Command& cmd, std::size_t count);

}  // namespace plyx::cli
