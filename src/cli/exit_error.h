#pragma once

#include <stdexcept>
#include <string>

namespace plyx::cli {

class Command;

/// An error a pre-run or run step reports: the entry prints "Error: " and the message on
/// standard error and ends with status 1.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A request to end the process with a status after writing `text` to standard error (and
/// `outText`, when given, to standard output). Thrown instead of calling exit() so that
/// files, locks and the log are released on the way to the entry, which is the one place
/// that turns it into output and a status.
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
[[noreturn]] void ExitWithError(const std::string& message);

/// As ExitWithError, followed by the usage text of `cmd`.
[[noreturn]] void ExitWithErrorAndUsage(const Command& cmd, const std::string& message);

}  // namespace plyx::cli
