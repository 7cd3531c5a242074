/*
 * Parses the words left after the command words into flag values and positional arguments for one
 * node. FlagReader seeds the root's global flags and the node's own flags with their defaults,
 * then reads the words in order. It takes "--name[=value]", groups of short letters, "--" which
 * ends flag reading, and anything else as a positional. Bool and integer values are normalised,
 * and each set flag's name is appended to changed. Tolerant reading skips unknown flags, keeps bad
 * values as typed and records a missing value instead of throwing.
 */
#include "cli/flag_parser.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "cli/argument_mask.h"
#include "cli/command.h"
#include "cli/exit_error.h"
#include "cli/help.h"
#include "cli/suggestions.h"

namespace plyx::cli {
namespace {

// A flag with shorthand 'o' named output shows as "-o, --output".
std::string displayName(const FlagSpec& flag) {
  return flag.shorthand ? std::string("-") + flag.shorthand + ", --" + flag.name : "--" + flag.name;
}

[[noreturn]] void invalidValue(const FlagSpec& flag, const std::string& value,
                               const std::string& why) {
  throw CommandError("invalid argument " + cli::quoted(value) + " for " +
                     cli::quoted(displayName(flag)) + " flag: " + why);
}

// Only the listed spellings are accepted, so "yes" or "on" throws.
std::string normalisedBool(const FlagSpec& flag, const std::string& value) {
  static const char* const kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static const char* const kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (const char* t : kTrue)
    if (value == t) return "true";
  for (const char* f : kFalse)
    if (value == f) return "false";
  invalidValue(flag, value, "must be true or false");
}

std::string normalisedInteger(const FlagSpec& flag, const std::string& value) {
  const bool narrow = flag.type == FlagType::Int32;
  const long long lo =
      narrow ? std::numeric_limits<int>::min() : std::numeric_limits<long long>::min();
  const long long hi =
      narrow ? std::numeric_limits<int>::max() : std::numeric_limits<long long>::max();
  errno = 0;
  char* end = nullptr;
  // The empty check short-circuits before end, still null, is dereferenced. Output is canonical,
  // so "+007" is stored as "7".
  const long long parsed = value.empty() ? 0 : std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE || parsed < lo || parsed > hi) {
    invalidValue(flag, value,
                 "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return std::to_string(parsed);
}

class FlagReader {
 public:
  FlagReader(const Command& cmd, const std::vector<std::string>& words, Reading reading)
      : cmd_(cmd), words_(words), tolerant_(reading == Reading::Tolerant) {
    for (const auto& flag : cmd.globalFlags()) result_.values[flag.name] = flag.defaultValue;
    // The node's own flags come second, so an own flag sharing a global name overrides its
    // default.
    for (const auto& flag : cmd.flags()) result_.values[flag.name] = flag.defaultValue;
  }

  ParsedFlags read() {
    for (i_ = 0; i_ < words_.size(); ++i_) {
      const std::string& word = words_[i_];
      // The remaining words become positionals even when they start with a dash.
      if (word == "--") {
        result_.argumentsOnly = true;
        result_.positional.insert(result_.positional.end(), words_.begin() + i_ + 1, words_.end());
        break;
      }
      // A lone "-" has size 1 and falls through to the positionals.
      if (word.size() > 2 && word.starts_with("--")) {
        readLong(word.substr(2));
      } else if (word.size() > 1 && word[0] == '-') {
        readShorts(word.substr(1));
      } else {
        result_.positional.push_back(word);
      }
    }
    return std::move(result_);
  }

 private:
  void readLong(const std::string& body) {
    const auto eq = body.find('=');
    const std::string name = body.substr(0, eq);
    const FlagSpec* flag = cmd_.findFlag(name);
    if (flag == nullptr) {
      // Tolerant reading drops the unknown flag, so a separate value after it becomes a
      // positional.
      if (tolerant_) return;
      throw CommandError("unknown flag: --" + name);
    }
    if (eq != std::string::npos) {
      set(*flag, body.substr(eq + 1));
    } else if (flag->type == FlagType::Bool) {
      set(*flag, "true");
    } else if (i_ + 1 < words_.size()) {
      set(*flag, words_[++i_]);
    } else {
      missingValue(*flag, "--" + name);
    }
  }

  void readShorts(const std::string& body) {
    // Bool letters are set to true and the loop goes on. The first letter that takes a value uses
    // the rest of the word or the next word and ends the group, so "-dvo json" and "-dvojson" both
    // give o the value "json".
    for (std::size_t k = 0; k < body.size(); ++k) {
      const char c = body[k];
      const FlagSpec* flag = cmd_.findShorthand(c);
      if (flag == nullptr) {
        if (tolerant_) return;
        // The word may carry a secret after the unknown letter; the message is logged.
        throw CommandError(std::string("unknown shorthand flag: '") + c + "' in " +
                           maskFlagWord("-" + body));
      }
      std::string rest = body.substr(k + 1);
      // Checked before the bool case, so "-d=false" sets a bool letter to false.
      if (rest.starts_with("=")) {
        set(*flag, rest.substr(1));
        return;
      }
      if (flag->type == FlagType::Bool) {
        set(*flag, "true");
        continue;
      }
      if (!rest.empty()) {
        set(*flag, rest);
      } else if (i_ + 1 < words_.size()) {
        set(*flag, words_[++i_]);
      } else {
        missingValue(*flag, std::string("'") + c + "' in -" + body);
      }
      return;
    }
  }

  void missingValue(const FlagSpec& flag, const std::string& typed) {
    if (!tolerant_) throw CommandError("flag needs an argument: " + typed);
    // Lets completion know which flag's value is being typed.
    result_.awaitingValue = &flag;
  }

  // A repeated flag keeps its last value and appears in changed once per occurrence. In tolerant
  // reading, a value that fails normalisation is stored as typed.
  void set(const FlagSpec& flag, const std::string& value) {
    std::string stored = value;
    try {
      if (flag.type == FlagType::Bool) stored = normalisedBool(flag, value);
      if (flag.type == FlagType::Int32 || flag.type == FlagType::Int64) {
        stored = normalisedInteger(flag, value);
      }
    } catch (const CommandError&) {
      if (!tolerant_) throw;
    }
    // help is mirrored so execute can answer it before any other step.
    if (flag.name == "help") result_.help = stored == "true";
    result_.values[flag.name] = stored;
    result_.changed.push_back(flag.name);
  }

  const Command& cmd_;
  const std::vector<std::string>& words_;
  const bool tolerant_;
  std::size_t i_ = 0;
  ParsedFlags result_;
};

}  // namespace

ParsedFlags parseFlags(const Command& cmd, const std::vector<std::string>& words, Reading reading) {
  return FlagReader(cmd, words, reading).read();
}

// Gives locate the parser's rule for whether a flag takes the following word. "--name=value" never
// does. An unknown long flag is assumed to take one. Among short flags, only a two-character word
// such as "-o" is looked up.
bool consumesNextWord(const Command& cmd, const std::string& word) {
  if (word.starts_with("--")) {
    if (word.find('=') != std::string::npos) return false;
    const FlagSpec* flag = cmd.findFlag(word.substr(2));
    // A flag unknown at this level may belong to the command further down; treat it as
    // taking a value unless it is known to be boolean.
    return flag == nullptr || flag->type != FlagType::Bool;
  }
  if (word.size() == 2) {
    const FlagSpec* flag = cmd.findShorthand(word[1]);
    return flag == nullptr || flag->type != FlagType::Bool;
  }
  return false;
}

}  // namespace plyx::cli
