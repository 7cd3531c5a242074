/*
 * Runs plyx command lines inside the test process, with a fresh command tree and HTTP client for
 * each run. Each run pins HOME, TZ and the locale variables, resets the process-wide settings and
 * token, and swaps the pause function for a recorder. It then moves into the working folder and
 * hands a context of captured streams to cli::runCommand. Scoped objects undo the environment,
 * time zone and pause swap when run returns, and the folder is put back by hand. A watchdog bounds
 * the run; an overrun abandons the transfers and is added as a non-fatal failure once cleanup is
 * done.
 */
#include "in_process_plyx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "cli/run_command.h"
#include "commands/main_command.h"
#include "platform/token.h"
#include "platform_fixture.h"
#include "runtime/context.h"
#include "support/run_watchdog.h"
#include "support/scoped_environment.h"
#include "util/pause.h"

namespace plyx::test {
namespace {

// Transient failures are retried as in the program; each pause is drawn at the top of its
// bound, so the recorded pauses are the policy's bounds.
net::HttpClientOptions trusting(const std::string& caFile) {
  net::HttpClientOptions options;
  options.caFile = caFile;
  options.jitter = [] { return 1.0; };
  return options;
}

// The time zone is read once per change of TZ.
class TimeZoneScope {
 public:
  TimeZoneScope() { tzset(); }
  ~TimeZoneScope() { tzset(); }
};

}  // namespace

InProcessPlyx::InProcessPlyx(const std::string& caFile) : caFile_(caFile) {}

RunResult InProcessPlyx::run(const std::vector<std::string>& args, const std::string& input) {
  const ScopedEnvironment environment({{"HOME", home_.path()},
                                       {"TZ", "UTC"},
                                       {"LANG", "C.UTF-8"},
                                       {"LANGUAGE", std::nullopt},
                                       {"LC_ALL", std::nullopt},
                                       {"LC_CTYPE", std::nullopt},
                                       {"LC_MESSAGES", std::nullopt}});
  // Declared after `environment`, so its tzset already sees TZ=UTC.
  const TimeZoneScope timeZone;
  // Both reset state kept for the whole process, so each run reads fresh settings and asks for its
  // own token, as a new process would.
  config::resetForTesting();
  platform::forgetProcessTokenForTesting();
  // pauses() reports only the last run.
  pauses_.clear();
  const auto start = std::chrono::system_clock::now();
  const util::PauseReplacement recorder([this](std::chrono::milliseconds pause) {
    pauses_.push_back(pause);
    if (onPause) onPause(pauses_.size());
  });
  // Example: a run started at T with recorded pauses of 500 ms and 1000 ms reads T+1500 ms. The
  // clock moves only when a pause is recorded.
  const auto runClock = [this, start] {
    return std::accumulate(pauses_.begin(), pauses_.end(), start);
  };
  // Relative paths on the command line name files of the working folder, as they would for
  // the program started there.
  const std::filesystem::path testFolder = std::filesystem::current_path();
  if (!workingFolder.empty()) std::filesystem::current_path(workingFolder);
  // A copy, so what the command changes in its settings never reaches `settings` or the next run.
  config::UserConfig runSettings = settings;
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  net::HttpClient http(trusting(caFile_));
  runtime::Context context{.settings = runSettings,
                           .http = http,
                           .in = in,
                           .out = out,
                           .err = err,
                           .workingFolder = workingFolder,
                           .now = clock ? clock : runClock,
                           .errTerminal = errIsTerminal ? &err : nullptr};
  const auto root = commands::newMainCommand(runSettings);
  RunResult result;
  bool overran = false;
  {
    // On overrun the watchdog abandons the client's transfers so that runCommand returns; fired()
    // is read while the watchdog still exists.
    const RunWatchdog watchdog(commandLine(args), runLimit, [&http] { http.Abandon(); });
    result.status = cli::runCommand(*root, args, context);
    overran = watchdog.fired();
  }
  // The test's own folder comes back before the outputs are read or a failure is added.
  std::filesystem::current_path(testFolder);
  result.out = out.str();
  result.err = err.str();
  // Reported as a non-fatal failure, so the test goes on and still gets the status and output.
  if (overran) {
    ADD_FAILURE() << commandLine(args) << " ran longer than " << runLimit.count()
                  << " ms and was stopped";
  }
  return result;
}

}  // namespace plyx::test
