#pragma once

#include <string>

namespace plyx::cli {

class Command;

/// The hidden command the scripts call: `plyx __complete <words...>` prints what the tree (and
/// the platform, for names) offers for the last word, one candidate a line as
/// "<value>\t<description>", or the single line ":files" when the shell should complete file
/// names. No node of the tree: help, suggestions, manual pages and the scripts never list it.
inline constexpr const char* kCompleteCommand = "__complete";
inline constexpr const char* kFilesAnswer = ":files";

/// Shell completion scripts. They are small on purpose: every answer comes from the hidden
/// command, so the shells complete exactly the command words, flags and values the tree
/// declares, and the names the platform knows.
std::string bashCompletion(const Command& root);
std::string zshCompletion(const Command& root);
std::string fishCompletion(const Command& root);

}  // namespace plyx::cli
