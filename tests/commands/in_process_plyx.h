#pragma once

#include <chrono>
#include <cstddef>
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
/// cannot reach the real one; it and the other variables a run sets come back after it).
/// The interface language is English and the time zone UTC, as the program tests pin them.
///
/// A run never waits: each pause (between polls, before another attempt, a Retry-After) is
/// recorded instead, and the run's clock moves by it. A run still going after `runLimit`
/// fails its test, naming its command line: its transfers are abandoned so that it ends.
class InProcessPlyx {
 public:
  explicit InProcessPlyx(const std::string& caFile);

  RunResult run(const std::vector<std::string>& args, const std::string& input = "");

  /// The pauses the last run made, in order.
  const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }

  config::UserConfig settings;
  /// The folder a run works in (the test's own when empty).
  std::string workingFolder;
  /// The clock of a run; when empty, the system's time at the start of the run moved on by
  /// the run's pauses.
  std::function<std::chrono::system_clock::time_point()> clock;
  /// Called after each pause with the number of pauses of the run so far.
  std::function<void(std::size_t)> onPause;
  /// Whether standard error counts as a terminal.
  bool errIsTerminal = false;
  /// How long one run may take.
  std::chrono::milliseconds runLimit = std::chrono::seconds(20);

 private:
  TempDir home_;
  std::string caFile_;
  std::vector<std::chrono::milliseconds> pauses_;
};

}  // namespace plyx::test
