#pragma once

#include <map>
#include <string>
#include <vector>

namespace plyx::cli {

class Command;
struct FlagSpec;

/// How flags are read. A command line about to run is read strictly: each problem is an
/// error. A line still being typed (for completion) is read tolerantly: an unknown flag is
/// passed over, a value that does not parse is kept as typed, and a flag that ends the words
/// without its value is reported (ParsedFlags::awaitingValue) instead of refused.
enum class Reading { Strict, Tolerant };

/// The outcome of reading a command's flags out of its argument words.
struct ParsedFlags {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  ///< every flag of the command, defaults filled in
  std::vector<std::string> changed;           ///< flags given on the command line, in order
  bool help = false;
  /// "--" was read: every word after it is an argument, whatever it looks like.
  bool argumentsOnly = false;
  /// Read tolerantly: the flag whose value the words stop before, if any.
  const FlagSpec* awaitingValue = nullptr;
};

/// Reads flags anywhere among the words: "--name=value", "--name value", "-nvalue", "-n value",
/// "-n=value", grouped short booleans ("-fv"), and "--" ending the flags. Throws CommandError
/// with the message the user sees for an unknown flag, a missing value or a bad value; read
/// tolerantly, never fails.
ParsedFlags parseFlags(const Command& cmd, const std::vector<std::string>& words,
                       Reading reading = Reading::Strict);

/// True when the flag named by an argument word consumes the following word as its value;
/// used while locating the command, before its flags are known to be valid.
bool consumesNextWord(const Command& cmd, const std::string& word);

}  // namespace plyx::cli
