#pragma once

#include <stdexcept>
#include <string>

namespace plyx::runtime {

// Error style of the whole program: deep code throws one of the two types below and
// cli::runCommand is the one place that turns them into output and an exit status. Nothing
// calls exit() in place, so files, locks and the log are released on the way up.

/// An error a command step reports: "Error: <message>" on standard error, status 1.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A request to end the process with a status after writing `text` to standard error (and
/// `outText`, when given, to standard output first).
class ExitRequest : public std::exception {
 public:
  ExitRequest(int status, std::string text, std::string outText = "")
      : status_(status), text_(std::move(text)), outText_(std::move(outText)) {}
  int status() const { return status_; }
  const std::string& text() const { return text_; }
  const std::string& outText() const { return outText_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int status_;
  std::string text_;
  std::string outText_;
};

/// Ends the command with "Error: <message>" on standard error and status 1.
[[noreturn]] void exitWithError(const std::string& message);

/// Logs `logText` at level ERROR, then ends the command as exitWithError(message).
[[noreturn]] void failCommand(const std::string& logText, const std::string& message);

/// Logs `message` at level ERROR, then ends the command as exitWithError(message).
[[noreturn]] void failLogged(const std::string& message);

/// Logs `logText` at level ERROR and throws CommandError(message): for failures a command
/// returns to the command shell rather than ending on the spot.
[[noreturn]] void returnFailure(const std::string& logText, const std::string& message);

}  // namespace plyx::runtime
