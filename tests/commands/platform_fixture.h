#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "emulator/emulator.h"
#include "in_process_plyx.h"
#include "support/plyx_runner.h"

namespace plyx::test {

inline constexpr const char* kAccessKey = "EMUTESTAK00000000001";
inline constexpr const char* kSecretKey = "emuTestSecretKey000000000000000000000001";
inline constexpr const char* kPlatformId = "test-platform";
inline constexpr const char* kRegion = "test-region-1";

/// One in-process run and what it must answer, exactly.
struct CommandCase {
  std::vector<std::string> args;
  int status = 0;
  std::string out;
  std::string err;
};

/// The preparation of a case that needs none.
inline constexpr auto kNothingToPrepare = [](const auto&) {};

/// The words of a command line joined by blanks, for naming a failing case.
std::string commandLine(const std::vector<std::string>& args);

/// A small platform: user alice (access key pair) and bob (password), and projects of
/// every kind the project commands distinguish.
nlohmann::json platformState();

/// A fresh platform emulator, and plyx pointed at it two ways: in-process (run: the command
/// tree with captured streams, milliseconds per case) and as the built program in a private
/// HOME (runProgram: for what only a process shows, such as the settings file, the log, the
/// token cache or the environment).
class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest();

  /// Runs in-process; `options` may give standard input and the working folder (cwd), not
  /// environment variables.
  RunResult run(const std::vector<std::string>& args, RunOptions options = {});
  /// Runs the built program; the configured settings are stored with `config add` first.
  RunResult runProgram(const std::vector<std::string>& args, RunOptions options = {});
  /// alice's access key pair and the emulator's address as the settings.
  void configureAccessKey();
  /// bob's password credentials instead.
  void configurePassword(const std::string& password = "Test-Passw0rd");
  /// Makes the named project current, as `switch project` would, without a request.
  void makeCurrent(const std::string& projectName);
  /// Requests the emulator received for a path (a regular expression) since the last clear.
  std::vector<emulator::RecordedRequest> requestsTo(const std::string& method,
                                                    const std::string& pathPattern) const;
  /// The bodies of those requests, in the order they came.
  std::vector<std::string> bodiesTo(const std::string& method,
                                    const std::string& pathPattern) const;

  /// Runs every case in-process, each with the emulator's request record cleared first, and
  /// hands the case and its result to `check`; a failure names the case's command line.
  template <class Cases, class Check>
  void runCases(const Cases& cases, Check check) {
    runCases(cases, kNothingToPrepare, check);
  }
  /// The same, with `prepare` setting up the platform for each case (its faults, its jobs)
  /// before the request record is cleared and the case runs.
  template <class Cases, class Prepare, class Check>
  void runCases(const Cases& cases, Prepare prepare, Check check) {
    for (const auto& c : cases) {
      SCOPED_TRACE(commandLine(c.args));
      prepare(c);
      platform->clearRequests();
      check(c, run(c.args));
    }
  }
  /// Runs every case in-process and checks its status, standard output and standard error.
  void runCases(const std::vector<CommandCase>& cases);
  std::string settingsText() const;
  /// The token cache folder of the program's HOME, and the entry files in it.
  std::string cacheDir() const;
  std::vector<std::filesystem::path> cacheFiles() const;

  std::unique_ptr<emulator::Emulator> platform;
  PlyxRunner plyx;
  InProcessPlyx inProcess;

 private:
  void configure(std::vector<std::string> configAdd);
  RunResult runProgramAsIs(const std::vector<std::string>& args, RunOptions options) const;

  /// The commands (`config add`, `switch project`) the program still has to run before its
  /// first command, so that its settings file says what the in-process settings say.
  std::vector<std::vector<std::string>> pendingSetup_;
};

}  // namespace plyx::test
