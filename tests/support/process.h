#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace plyx::test {

struct RunResult {
  int status = -1;  ///< exit status, or 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::map<std::string, std::string> env;  ///< added to (or replacing) the inherited environment
  std::vector<std::string> unsetEnv;
  std::string input;  ///< fed to standard input, then closed
  std::string cwd;
  /// A run still going after this long is killed and fails the test, so that a hang ends
  /// as a failure instead of stalling the suite.
  std::chrono::seconds limit{300};
};

/// Runs a program with arguments (argv[0] is the program path) and collects its streams;
/// waits at most `options.limit` for it.
RunResult runProcess(const std::vector<std::string>& argv, const RunOptions& options = {});

/// A fresh, private folder removed with its contents when the object dies.
class TempDir {
 public:
  TempDir();
  /// A fresh folder inside `parent`; throws std::runtime_error when it cannot be made there.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Reads a whole file; empty when it does not exist.
std::string readFileText(const std::string& path);

}  // namespace plyx::test
