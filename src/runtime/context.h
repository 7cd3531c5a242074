#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace plyx::config {
struct UserConfig;
}
namespace plyx::net {
class HttpClient;
}

namespace plyx::runtime {

class AnswerRecorder;

/// Everything a command reaches outside itself, handed down from the entry through the
/// invocation: the settings of this run, the client that talks to the platform, the standard
/// streams, the working folder and the clock. The entry builds it from the process
/// (forProcess); tests build their own, so a command runs in-process against a loopback
/// platform with captured streams. Built by member name (designated initializers), so that
/// a new member cannot shift the values meant for the ones after it.
struct Context {
  /// The settings of this run. A command may change them for the run (the --project flag
  /// makes another project current); the settings file changes only through config calls.
  config::UserConfig& settings;
  net::HttpClient& http;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  /// The folder files are written to; empty when it could not be determined.
  std::string workingFolder;
  std::function<std::chrono::system_clock::time_point()> now;
  /// Standard output itself when `out` is a terminal. `out` then shows control characters
  /// visibly (util::showControlCharacters), so server text cannot drive the terminal; a
  /// display that draws with control sequences on purpose (progress bars) writes here.
  /// Null when `out` is not a terminal or NO_COLOR is set: bytes then pass exactly as written.
  std::ostream* terminal = nullptr;
  /// The same for standard error: the unfiltered stream when `err` is a terminal, else null.
  std::ostream* errTerminal = nullptr;
  /// Whether `out` is the process's standard output and that is a terminal, NO_COLOR or not:
  /// a drawing then fits the terminal's width. A test's captured output never is.
  bool outIsTerminal = false;
  /// Set while a command prints the platform's answers as data (--output, --jq) or only
  /// shows its changes (--dry-run); null otherwise, when no answer is kept. The run owns it;
  /// the Context only reaches it.
  AnswerRecorder* answers = nullptr;

  /// The process's own: the settings read at start-up, the process-wide client, std::cin,
  /// std::cout and std::cerr (each behind a control-character filter when it is a terminal),
  /// the current folder and the system clock.
  static Context forProcess();
};

}  // namespace plyx::runtime
