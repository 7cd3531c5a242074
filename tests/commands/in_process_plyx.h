#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "config/user_config.h"
#include "net/http_client.h"
#include "support/process.h"

namespace plyx::test {

/// Runs command lines through the command tree inside the test process, as the program would
/// after start-up: a fresh tree, the settings below (copied, so a run cannot change the next
/// one's), a client that trusts `caFile`, captured standard streams and a working folder.
/// Each run asks for its own token and has a client of its own, whose connections close when
/// it ends, as a new process would (kept open, they would hold the emulator's workers).
/// Nothing is read from or written to a settings file: commands that change the settings file
/// need the real program (HOME points at a private folder while a run lasts, so a stray write
/// cannot reach the real one).
/// The interface language is English and the time zone UTC, as the program tests pin them.
class InProcessPlyx {
 public:
  explicit InProcessPlyx(const std::string& caFile);

  RunResult run(const std::vector<std::string>& args, const std::string& input = "");

  config::UserConfig settings;
  /// The folder a run works in (the test's own when empty).
  std::string workingFolder;
  /// The clock of a run (the system's when empty).
  std::function<std::chrono::system_clock::time_point()> clock;
  /// Whether standard error counts as a terminal.
  bool errIsTerminal = false;

 private:
  TempDir home_;
  std::string caFile_;
};

}  // namespace plyx::test
