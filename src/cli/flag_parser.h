#pragma once

#include <map>
#include <string>
#include <vector>

namespace plyx::cli {

class Command;

/// The outcome of reading a command's flags out of its argument words.
struct ParsedFlags {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  ///< every flag of the command, defaults filled in
  std::vector<std::string> changed;           ///< flags given on the command line, in order
  bool help = false;
};

/// Reads flags anywhere among the words: "--name=value", "--name value", "-nvalue", "-n value",
/// "-n=value", grouped short booleans ("-fv"), and "--" ending the flags. Throws CommandError
/// with the message the user sees for an unknown flag, a missing value or a bad value.
ParsedFlags parseFlags(const Command& cmd, const std::vector<std::string>& words);

/// True when the flag named by an argument word consumes the following word as its value;
/// used while locating the command, before its flags are known to be valid.
bool consumesNextWord(const Command& cmd, const std::string& word);

}  // namespace plyx::cli
