/*
 * Finds the command a command line names, parses its flags and runs a leaf's steps in a fixed
 * order. locate walks the command words from the root, and parseFlags reads the remaining words
 * against the node it found. runLeaf checks the argument rule, flag values and required flags,
 * then runs the spec's checks, the root's requirement hooks and the run step. execute catches any
 * CommandError from parsing or those steps, prints it to standard error and returns its message.
 * The read helpers reuse locate and parseFlags, so callers see the line as execute does.
 */
#include "cli/executor.h"

#include <algorithm>
#include <ostream>

#include "cli/command.h"
#include "cli/exit_error.h"
#include "cli/flag_parser.h"
#include "cli/help.h"
#include "cli/invocation.h"
#include "cli/suggestions.h"
#include "runtime/context.h"

namespace plyx::cli {
namespace {

/// An error that, besides its message, points the user at the help of a node.
struct UnknownCommand {
  std::string message;
  std::string path;
};

struct Located {
  const Command* cmd;
  // Flags, their values and arguments stay in command-line order for parseFlags.
  std::vector<std::string> rest;  ///< the words that are not command words
};

// Walks command words from the root, skipping flags (and the values of flags that take one),
// so that flags may stand before, between or after the command words.
Located locate(const Command& root, const std::vector<std::string>& args) {
  Located found{&root, {}};
  bool searching = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // "--" itself is kept in rest, so the parser also stops reading flags there.
    if (word == "--") searching = false;
    // Once a leaf is reached, every later word goes to the parser, even one that matches a command
    // word.
    if (!searching || !found.cmd->isGroup()) {
      found.rest.push_back(word);
      continue;
    }
    if (word.size() > 1 && word[0] == '-') {
      found.rest.push_back(word);
      // Keeps a flag's value, as in "--output job", from being taken for a command word.
      if (consumesNextWord(*found.cmd, word) && i + 1 < args.size()) {
        found.rest.push_back(args[++i]);
      }
      continue;
    }
    if (const Command* child = found.cmd->findChild(word)) {
      found.cmd = child;
    } else {
      found.rest.push_back(word);
      // The first word that names no child ends the search. At a group, execute then reports it as
      // an unknown command.
      searching = false;
    }
  }
  return found;
}

std::string plural(int n) {
  return n == 1 ? "argument" : "arguments";
}

bool wasGiven(const ParsedFlags& flags, const std::string& name) {
  return std::find(flags.changed.begin(), flags.changed.end(), name) != flags.changed.end();
}

// Collects every missing name into one error, e.g. required flag(s) "name", "image" not set.
void checkRequiredFlags(const Command& cmd, const ParsedFlags& flags) {
  std::string missing;
  for (const auto& flag : cmd.flags()) {
    if (!flag.required) continue;
    if (!wasGiven(flags, flag.name))
      missing += (missing.empty() ? "\"" : ", \"") + flag.name + "\"";
  }
  if (!missing.empty()) throw CommandError("required flag(s) " + missing + " not set");
}

// The declared checks of the given flags at one stage, in declaration order.
void checkFlagValues(const Command& cmd, const ParsedFlags& flags, CheckStage stage) {
  for (const auto& flag : cmd.flags()) {
    if (flag.check.kind == FlagCheck::Kind::None || flag.check.stage != stage) continue;
    if (!wasGiven(flags, flag.name)) continue;
    // at cannot miss here, because the reader seeds every flag with its default.
    const std::string problem = flag.check.problem(flags.values.at(flag.name));
    if (!problem.empty()) throw CommandError(problem);
  }
}

// Each step runs only if the previous ones succeeded. A pre-run step therefore runs before a
// missing required flag is reported, and a leaf without a run step reports that it is unavailable
// only after its flags pass their checks.
void runLeaf(const Command& cmd, ParsedFlags flags, runtime::Context& context) {
  if (auto ruleError = checkArgRule(cmd, flags.positional.size())) throw CommandError(*ruleError);
  checkFlagValues(cmd, flags, CheckStage::BeforePreRun);
  Invocation inv(cmd, flags.positional, flags.values, flags.changed, context);
  const auto& spec = cmd.spec();
  const Requirements& requirements = cmd.root().requirements();
  // The root's global flags are applied before any leaf step.
  if (requirements.globalFlags) requirements.globalFlags(inv);
  if (spec.preRun) spec.preRun(inv);
  checkRequiredFlags(cmd, flags);
  checkFlagValues(cmd, flags, CheckStage::BeforeRun);
  if (!spec.run) {
    throw CommandError("the command " + cli::quoted(cmd.path()) +
                       " is not available in this build yet");
  }
  if (spec.checkBeforeProject) spec.checkBeforeProject(inv);
  if (spec.needsCurrentProject && requirements.currentProject) requirements.currentProject(inv);
  if (spec.check) spec.check(inv);
  if (spec.needsToken && requirements.token) requirements.token(inv);
  spec.run(inv);
  if (spec.postRun) spec.postRun(inv);
}

}  // namespace

// With rule Exactly, min 1 and two arguments, the message is "plyx get job" requires exactly 1
// argument., followed by the help hint, the usage line and the short text. OneOf words its count
// by rule.max.
std::optional<std::string> checkArgRule(const Command& cmd, std::size_t count) {
  const auto& rule = cmd.spec().args;
  const auto n = static_cast<int>(count);
  const std::string path = cmd.path();
  const std::string tail =
      "See '" + path + " --help'.\n\nUsage:  " + cmd.useLine() + "\n\n" + cmd.spec().shortText;
  switch (rule.kind) {
    case ArgRule::Kind::Any:
      return std::nullopt;
    case ArgRule::Kind::None:
      if (n == 0) return std::nullopt;
      return cli::quoted(path) + " accepts no arguments.\n" + tail;
    case ArgRule::Kind::Exactly:
      if (n == rule.min) return std::nullopt;
      return cli::quoted(path) + " requires exactly " + std::to_string(rule.min) + " " +
             plural(rule.min) + ".\n" + tail;
    case ArgRule::Kind::OneOf:
      if (n == rule.min || n == rule.max) return std::nullopt;
      return cli::quoted(path) + " requires only " + std::to_string(rule.min) + " or " +
             std::to_string(rule.max) + " " + plural(rule.max) + ".\n" + tail;
  }
  return std::nullopt;
}

ReadCommandLine readCommandLine(const Command& root, const std::vector<std::string>& args) {
  Located found = locate(root, args);
  return {found.cmd, parseFlags(*found.cmd, found.rest)};
}

ReadCommandLine readPartialCommandLine(const Command& root, const std::vector<std::string>& args) {
  Located found = locate(root, args);
  return {found.cmd, parseFlags(*found.cmd, found.rest, Reading::Tolerant)};
}

// Flags are not parsed, so bad flags cannot make this fail.
const Command& namedCommand(const Command& root, const std::vector<std::string>& args) {
  return *locate(root, args).cmd;
}

std::optional<std::string> givenFlagValue(const Command& root, const std::vector<std::string>& args,
                                          const std::string& name) {
  const Located found = locate(root, args);
  try {
    const ParsedFlags flags = parseFlags(*found.cmd, found.rest);
    if (!wasGiven(flags, name)) return std::nullopt;
    return flags.values.at(name);
  } catch (const CommandError&) {
    return std::nullopt;
  }
}

std::optional<std::string> execute(const Command& root, const std::vector<std::string>& args,
                                   runtime::Context& context) {
  std::ostream& out = context.out;
  std::ostream& err = context.err;
  // Applies only when the flag is the sole word. It then runs as if its command word had been
  // typed, so "--version --debug" is not mapped.
  if (args.size() == 1) {
    for (const auto& [flag, command] : root.spec().flagCommands) {
      if (args.front() == flag) return execute(root, {command}, context);
    }
  }
  const Located found = locate(root, args);
  const Command& cmd = *found.cmd;
  // Set only for an unknown word under a group, and printed after the error line.
  std::string hint;
  try {
    ParsedFlags flags = parseFlags(cmd, found.rest);
    // Help is answered before any argument rule or check, so "--help" works even on a malformed
    // line.
    if (flags.help) {
      out << helpText(cmd);
      return std::nullopt;
    }
    if (cmd.isGroup()) {
      // A word that names no child is a typo, not a request for help: a script must not
      // believe "plyx delete jb 123" succeeded.
      if (!flags.positional.empty()) {
        hint = "Run '" + cmd.path() + " --help' for usage.\n";
        throw CommandError(unknownCommandMessage(cmd, flags.positional.front()));
      }
      // A group named without words prints its help and counts as success.
      out << helpText(cmd);
      return std::nullopt;
    }
    runLeaf(cmd, std::move(flags), context);
    return std::nullopt;
  } catch (const CommandError& e) {
    err << "Error: " << e.what() << "\n" << hint;
    err.flush();
    return std::string(e.what());
  }
}

}  // namespace plyx::cli
