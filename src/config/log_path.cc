#include "config/log_path.h"

#include <unistd.h>

#include "util/executable_path.h"

namespace plyx::config {
namespace {

namespace fs = std::filesystem;

// The root of the system's programs: a program anywhere below it was put there for every user.
constexpr const char* kSystemProgramsRoot = "usr";

bool isUnderSystemPrograms(const fs::path& program) {
  const fs::path normal = program.lexically_normal();
  if (!normal.is_absolute()) return false;
  auto part = normal.begin();  // the root "/"
  if (++part == normal.end() || *part != kSystemProgramsRoot) return false;
  return ++part != normal.end();
}

}  // namespace

std::optional<fs::path> logFolderBesideProgram(const fs::path& program) {
  if (program.empty() || isUnderSystemPrograms(program)) return std::nullopt;
  return program.parent_path();
}

std::string defaultLogPath(const std::string& settingsDir) {
  const auto folder = logFolderBesideProgram(util::executablePath());
  if (folder && access(folder->c_str(), W_OK) == 0) return (*folder / "plyx.log").string();
  return (fs::path(settingsDir) / "plyx.log").string();
}

}  // namespace plyx::config
