/*
 * Assembles plyx's manual and writes its pages to disk. plyxManual gathers the version, a
 * description of the command form, an Environment and an Exit status section taken from the help
 * topics, a Files section and the examples. writeManualPages builds a command tree from default
 * settings and passes it, with that manual, to cli::manPages, then writes each page it gets back
 * into the folder.
 */
#include "commands/manual_pages.h"

#include <filesystem>

#include "commands/help_topics.h"
#include "commands/main_command.h"
#include "commands/manual_examples.h"
#include "commands/version_number.h"
#include "config/user_config.h"
#include "util/files.h"

namespace plyx::commands {
namespace {

constexpr const char* kDescription =
    "Every command has the form\n"
    "\n"
    "  plyx <verb> <object> [arguments] [flags]\n"
    "\n"
    "for example plyx get job --status Running or plyx create project demo. Each command has\n"
    "its own page, named after its words (plyx-get-job(1)), and plyx <verb> <object> --help\n"
    "prints the same usage in short. Settings come from ~/.plyx/config.ini (plyx config add\n"
    "writes it) or from the environment; data goes to standard output, errors, remarks and\n"
    "progress to standard error.\n";

// Each item pairs a path, as the Files section shows it, with the text that describes it.
std::vector<cli::ManualItem> files() {
  return {
      {"~/.plyx/config.ini",
       "The settings: endpoints, region, platform id, credentials, the current project. plyx "
       "config add writes it; its secrets are stored encrypted. Rewrites are serialised by "
       "~/.plyx/config.ini.lock."},
      {"~/.plyx/cache",
       "Tokens kept between runs until they expire, one file per token, readable by the owner "
       "only."},
      {"~/.vok",
       "The key material that protects the secrets of the settings file; readable by the owner "
       "only."},
      {"plyx.log",
       "The log: beside the program when it lies in a folder of the user's; in ~/.plyx when "
       "the program is installed under /usr (/usr/bin from the package, /usr/local/bin from "
       "make install) or its folder cannot be written; the setting log-path names another file. "
       "Secrets never reach it."},
  };
}

}  // namespace

cli::Manual plyxManual() {
  // A help topic that is not found leaves its section text empty rather than failing the build of
  // the manual.
  return {.version = PLYX_VERSION,
          .description = kDescription,
          .sections = {{"Environment", helpTopic("environment").value_or(""), {}},
                       {"Exit status", helpTopic("exit-codes").value_or(""), {}},
                       {"Files", "", files()}},
          .examples = manualExamples()};
}

void writeManualPages(const std::string& folder) {
  const auto root = newMainCommand(config::UserConfig{});
  // create_directories succeeds when the folder already exists and throws
  // std::filesystem::filesystem_error when it cannot be made, which stops the writing before any
  // page.
  std::filesystem::create_directories(folder);
  for (const auto& page : cli::manPages(*root, plyxManual())) {
    // Each page is written under its own fileName inside the folder, with permissions 0644: read
    // and write for the owner, read-only for everyone else.
    util::writeFileAtomically((std::filesystem::path(folder) / page.fileName).string(), page.text,
                              0644);
  }
}

}  // namespace plyx::commands
