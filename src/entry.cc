#include "entry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/argument_mask.h"
#include "cli/completion.h"
#include "cli/run_command.h"
#include "commands/completion_request.h"
#include "commands/main_command.h"
#include "commands/manual_pages.h"
#include "config/user_config.h"
#include "runtime/context.h"
#include "startup.h"
#include "util/logger.h"

namespace plyx {
namespace {

/// The account name of the user running the program.
std::string currentUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  const int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
  if (found == nullptr) {
    throw std::runtime_error("user: unknown userid " + std::to_string(geteuid()) +
                             (rc != 0 ? ": " + std::string(strerror(rc)) : ""));
  }
  return entry.pw_name;
}

// `plyx completion man <folder>` writes the manual pages, as the build writes the
// completion scripts. It is no node of the tree, so help, completion scripts and suggestions
// never offer it; start-up is skipped as for the completion commands.
std::optional<std::string> manualPagesFolder(const std::vector<std::string>& argvList) {
  if (argvList.size() != 4 || argvList[1] != "completion" || argvList[2] != "man") return {};
  return argvList[3];
}

}  // namespace

int runEntry(int argc, char** argv) {
  const std::vector<std::string> argvList(argv, argv + argc);
  // The completion scripts call this on every key press: it answers before start-up, which
  // would create files and open the log, and never writes to standard error.
  if (argvList.size() >= 2 && argvList[1] == cli::kCompleteCommand) {
    return commands::answerCompletion({argvList.begin() + 2, argvList.end()}, std::cout);
  }
  if (const auto folder = manualPagesFolder(argvList)) {
    try {
      commands::writeManualPages(*folder);
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "Error: " << e.what() << "\n";
      return 1;
    }
  }
  const std::vector<std::string> args(argvList.begin() + 1, argvList.end());
  // The tree is built before the settings are read: only the default shown for --project
  // depends on them, and the command line must be read first, for the profile.
  // The tree serves the run until the process ends, so it is left to the exit rather than
  // freed block by block (a tenth of the program's own work in a short run); a pointer of
  // static duration keeps it reachable, so leak checkers see no leak.
  static cli::Command* root = nullptr;
  root = commands::newMainCommand(config::UserConfig{}).release();
  // `plyx completion ...` prints scripts made from the command tree alone. Packagers run it
  // at build and install time, under a HOME that is not a user's, so it must not create the
  // settings file, key material, log or token cache that start-up would.
  const commands::CommandLineOutline outline = commands::outlineCommandLine(*root, args);
  if (!outline.completion) {
    try {
      startUp(outline.profile);
    } catch (const std::exception& e) {
      std::cerr << "Error: " << e.what() << "\n";
      return 2;
    }
  }

  log::info("welcome to plyx cli");
  std::string user;
  try {
    user = currentUserName();
  } catch (const std::exception& e) {
    log::error(e.what());
    std::cout << e.what() << "\n";
    return 1;
  }
  log::info("current user: " + user +
            ", current command: " + cli::bracketed(cli::maskArguments(argvList)));

  runtime::Context context = runtime::Context::forProcess();
  commands::showProjectDefault(*root, context.settings);
  return cli::runCommand(*root, args, context);
}

}  // namespace plyx
