#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/flag_parser.h"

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

/// A command line read as execute reads it before any step of the command runs: the command
/// it names and that command's flags, parsed.
struct ReadCommandLine {
  const Command* command;
  ParsedFlags flags;
};

/// Reads a command line as execute does. Throws CommandError for flags that do not parse.
ReadCommandLine readCommandLine(const Command& root, const std::vector<std::string>& args);

/// Reads a command line still being typed as execute would, tolerantly (Reading::Tolerant):
/// what it names so far, and the flag whose value comes next, if any. Never fails.
ReadCommandLine readPartialCommandLine(const Command& root, const std::vector<std::string>& args);

/// The command a command line names, found as execute finds it.
const Command& namedCommand(const Command& root, const std::vector<std::string>& args);

/// The value the command line gives the flag `name` of the command it names (a root flag
/// included), read as execute will read it: so a flag read before the run (the profile,
/// which decides which settings start-up reads) is the flag the run sees. Nothing when the
/// flag is not given or the flags do not parse (the run then reports why).
std::optional<std::string> givenFlagValue(const Command& root, const std::vector<std::string>& args,
                                          const std::string& name);

/// The message of a failed argument rule, or nothing when `count` arguments satisfy it.
std::optional<std::string> checkArgRule(const Command& cmd, std::size_t count);

}  // namespace plyx::cli
