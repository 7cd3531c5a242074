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

/// Whether a failure's message goes to the application log (level ERROR) before the command
/// ends. Declared at each failure, since the log lines a failure leaves are part of what the
/// command does.
enum class Logged { no, yes };

/// Ends the command on the spot with "Error: <message>" on standard error and status 1.
[[noreturn]] void fail(const std::string& message, Logged logged);

/// As fail, logging `logText` (other words than the message) at level ERROR first.
[[noreturn]] void fail(const std::string& message, const std::string& logText);

/// Logs `logText` at level ERROR and throws CommandError(message): a failure the command returns
/// to the command shell, which prints it as fail does and logs the message once more.
[[noreturn]] void returnFailure(const std::string& logText, const std::string& message);

}  // namespace plyx::runtime
