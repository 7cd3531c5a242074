/*
 * Installs a copy of the binary as <prefix>/bin/plyx with its modules linked at <prefix>/lib/plyx,
 * then runs it with HOME set to a private folder.
 */
#include "support/plyx_runner.h"

#include <filesystem>

namespace plyx::test {

namespace fs = std::filesystem;

PlyxRunner::PlyxRunner() {
  install(home_.path());
}

PlyxRunner::PlyxRunner(const std::string& prefix) {
  install(prefix);
}

void PlyxRunner::install(const std::string& prefix) {
  const fs::path bin = fs::path(prefix) / "bin";
  fs::create_directories(bin);
  program_ = (bin / "plyx").string();
  // copy_file fails when the target exists, so each prefix takes one install.
  fs::copy_file(PLYX_BINARY, program_);
  // The copy looks for its modules where an installed program does, in ../lib/plyx.
  fs::create_directories(fs::path(prefix) / "lib");
  fs::create_directory_symlink(PLYX_MODULE_DIR, modules());
}

std::string PlyxRunner::modules() const {
  // Two parents up from the program is the prefix: "<prefix>/bin/plyx" gives "<prefix>/lib/plyx".
  return (fs::path(program_).parent_path().parent_path() / "lib" / "plyx").string();
}

RunResult PlyxRunner::run(const std::vector<std::string>& args, RunOptions options) const {
  std::vector<std::string> argv{program_};
  argv.insert(argv.end(), args.begin(), args.end());
  options.env.emplace("HOME", home_.path());
  if (options.cwd.empty()) options.cwd = home_.path();
  return runProcess(argv, options);
}

std::string PlyxRunner::logPath() const {
  return (fs::path(program_).parent_path() / "plyx.log").string();
}

}  // namespace plyx::test
