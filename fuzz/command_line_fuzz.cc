// The command line, read by the real command tree as a run reads it, up to the command's own
// steps: no command runs. The input is the argument words separated by NUL bytes. What the
// log shows of the line is made too, and must hide what the secret flags were given.
#include <algorithm>

#include "cli/argument_mask.h"
#include "cli/command.h"
#include "cli/executor.h"
#include "cli/help.h"
#include "cli/suggestions.h"
#include "commands/main_command.h"
#include "config/user_config.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

namespace {

namespace cli = plyx::cli;

const cli::Command& tree() {
  static const auto root = plyx::commands::newMainCommand(plyx::config::UserConfig{});
  return *root;
}

// A value the parser gave a secret flag came from at least one word of the line, which the
// log line must hide: the value stands in fewer logged words than typed ones.
void requireMaskedSecrets(const std::vector<std::string>& args, const cli::ParsedFlags& flags) {
  std::vector<std::string> argv{"plyx"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto logged = cli::maskArguments(argv);
  for (const char* secret : {"sk", "password", "http-proxy"}) {
    if (std::find(flags.changed.begin(), flags.changed.end(), secret) == flags.changed.end()) {
      continue;
    }
    const std::string& value = flags.values.at(secret);
    if (value.size() < 4 || std::string_view(cli::kMask).find(value) != std::string::npos) {
      continue;
    }
    const auto holding = [&](const std::vector<std::string>& words) {
      return std::count_if(words.begin(), words.end(), [&](const std::string& word) {
        return word.find(value) != std::string::npos;
      });
    };
    plyx::fuzz::require(holding(logged) < holding(argv),
                        "the log line hides the values of secret flags");
  }
}

}  // namespace

PLYX_FUZZ_TARGET(command_line)(const std::uint8_t* data, std::size_t size) {
  const auto args = plyx::fuzz::piecesOf(plyx::fuzz::textOf(data, size), '\0');
  const cli::Command& root = tree();
  (void)plyx::commands::outlineCommandLine(root, args);
  try {
    const auto read = cli::readCommandLine(root, args);
    requireMaskedSecrets(args, read.flags);
    const cli::Command& command = *read.command;
    if (read.flags.help) {
      (void)cli::helpText(command);
    } else if (command.isGroup() && !read.flags.positional.empty()) {
      (void)cli::unknownCommandMessage(command, read.flags.positional.front());
    } else {
      (void)cli::checkArgRule(command, read.flags.positional.size());
      for (const auto& flag : command.flags()) {
        if (flag.check.kind == cli::FlagCheck::Kind::None) continue;
        if (std::find(read.flags.changed.begin(), read.flags.changed.end(), flag.name) ==
            read.flags.changed.end()) {
          continue;
        }
        (void)flag.check.problem(read.flags.values.at(flag.name));
      }
    }
  } catch (const plyx::runtime::CommandError&) {
  }
  return 0;
}
