#include "in_process_plyx.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "cli/run_command.h"
#include "commands/main_command.h"
#include "platform/token.h"
#include "runtime/context.h"

namespace plyx::test {
namespace {

// Transient failures are retried as in the program, without the pauses between attempts
// (a Retry-After the emulator sends is still waited).
net::HttpClientOptions trusting(const std::string& caFile) {
  net::HttpClientOptions options;
  options.caFile = caFile;
  options.jitter = [] { return 0.0; };
  return options;
}

}  // namespace

InProcessPlyx::InProcessPlyx(const std::string& caFile) : caFile_(caFile) {}

RunResult InProcessPlyx::run(const std::vector<std::string>& args, const std::string& input) {
  setenv("HOME", home_.path().c_str(), 1);
  config::resetForTesting();
  setenv("TZ", "UTC", 1);
  tzset();
  setenv("LANG", "C.UTF-8", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  platform::forgetProcessTokenForTesting();
  // Relative paths on the command line name files of the working folder, as they would for
  // the program started there.
  const std::filesystem::path testFolder = std::filesystem::current_path();
  if (!workingFolder.empty()) std::filesystem::current_path(workingFolder);
  config::UserConfig runSettings = settings;
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  net::HttpClient http(trusting(caFile_));
  runtime::Context context{runSettings,
                           http,
                           in,
                           out,
                           err,
                           workingFolder,
                           clock ? clock : [] { return std::chrono::system_clock::now(); },
                           nullptr,
                           errIsTerminal ? &err : nullptr};
  const auto root = commands::newMainCommand(runSettings);
  RunResult result;
  result.status = cli::runCommand(*root, args, context);
  std::filesystem::current_path(testFolder);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace plyx::test
