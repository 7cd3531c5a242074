#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/value_completion.h"

namespace plyx::cli {

class Command;

/// A command line as far as it was typed, read with the tree's own rules: the command its
/// words name, the positional arguments and the flag values before the word being completed.
struct PartialLine {
  const Command* command = nullptr;
  std::vector<std::string> args;
  /// By long name; a flag given twice keeps its last value.
  std::map<std::string, std::string, std::less<>> flags;
  /// After "--": every word is an argument, whatever it looks like.
  bool argumentsOnly = false;

  /// The value typed for the flag `name`, or "".
  std::string flag(const std::string& name) const;
};

/// Answers the names of one kind (ValueCompletion::names) for a partial line. It may ask the
/// platform; it returns nothing rather than fail, and never writes to the terminal.
using NameLookup = std::function<std::vector<Candidate>(NameKind kind, const PartialLine& line)>;

/// What a shell offers for the last word of `words` (the word under the cursor, "" after a
/// blank): candidates that start with it, or, for a value that is a path, file names.
struct LineCompletion {
  std::vector<Candidate> candidates;
  bool files = false;
};

/// Completes the command line `words` (the words after the program name): command words,
/// flags, and flag and argument values as their declarations say.
LineCompletion completeLine(const Command& root, const std::vector<std::string>& words,
                            const NameLookup& names);

}  // namespace plyx::cli
