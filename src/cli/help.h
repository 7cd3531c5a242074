#pragma once

#include <string>

namespace plyx::cli {

class Command;

/// The usage block of a node: usage lines, aliases, children, flags and the pointer to
/// further help. This is what failWithUsage prints.
std::string usageText(const Command& cmd);

/// The full help: the short text, a blank line, then the usage block.
std::string helpText(const Command& cmd);

/// One flag's line in the flags table, without the padding between name and help.
std::string flagUsageName(const struct FlagSpec& flag);

/// What help shows after a flag's text for its default (` (default "x")`), or "" when the
/// default is a zero value.
std::string defaultSuffix(const struct FlagSpec& flag);

}  // namespace plyx::cli
