#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace plyx::test {

/// Runs the built plyx binary in a private HOME, as a user would from a terminal. The binary
/// is copied into the temporary folder so that its default log file (beside the program)
/// belongs to this test alone; its modules are reached through a link in the place an
/// installed program finds them.
class PlyxRunner {
 public:
  PlyxRunner();
  /// The program installed under `prefix` instead (`<prefix>/bin/plyx`, its modules linked at
  /// `<prefix>/lib/plyx`), still run in a private HOME; `prefix` must exist.
  explicit PlyxRunner(const std::string& prefix);

  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) const;
  const std::string& home() const { return home_.path(); }
  const std::string& program() const { return program_; }
  /// The link to the folder of the program's modules.
  std::string modules() const;
  /// The log's default place for a program in a folder of the user's: beside it.
  std::string logPath() const;
  std::string logText() const { return readFileText(logPath()); }

 private:
  void install(const std::string& prefix);

  TempDir home_;
  std::string program_;
};

}  // namespace plyx::test
