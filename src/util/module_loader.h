#pragma once

#include <string>

namespace plyx::util {

/// A module of the program could not be loaded: the installation is incomplete or damaged.
/// It derives from no standard exception on purpose: commands catch those to put their own
/// words around a failure, and this one is no failure of the command. It reaches the shell
/// unchanged, which ends the run as a start-up failure (status 2).
class MissingModule {
 public:
  explicit MissingModule(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept { return message_.c_str(); }

 private:
  std::string message_;
};

/// The folder of the program's modules, derived from the program's own absolute path and
/// nothing else (no environment variable, no working folder): installed as <prefix>/bin/plyx,
/// <prefix>/lib/plyx; anywhere else (the build tree), lib/plyx beside the program.
std::string moduleFolder(const std::string& program);

/// Loads the module `file` from moduleFolder(util::executablePath()) once per process and
/// returns the function table its exported function `entry` gives for `version`. Throws
/// MissingModule naming the file when it is missing, cannot be loaded, exports no `entry`
/// or belongs to another version of the program.
const void* loadModule(const std::string& file, const char* entry, unsigned version);

}  // namespace plyx::util
