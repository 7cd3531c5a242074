/*
 * Finds the user's home folder, answers status questions about paths and creates private folders
 * together with their parents. getHomeDir prefers $HOME and falls back to the password database,
 * whose lookup buffer grows until the entry fits. createDirectoryIfNotExist walks each '/' prefix
 * through makeOneDirectory, which accepts a folder that is already there. Failures that leave no
 * way on become FatalError, while isDir and isFileExistAndNotFolder hand a failed status query
 * back as a value.
 */
#include "util/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/fatal_error.h"

namespace plyx::util {

namespace {

std::string homeFromPasswordDatabase() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system suggests no size; 16384 bytes are used then.
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (true) {
    int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit: the buffer doubles (16384, 32768, …) while it is under 1
    // MiB (1 << 20). Past that the ERANGE falls through to the check below, and the lookup gives
    // "".
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || entry.pw_dir == nullptr) return "";
    return entry.pw_dir;
  }
}

// mkdir that treats an existing folder as success.
bool makeOneDirectory(const std::string& path, int& error) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  error = errno;
  struct stat info {};
  if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  return false;
}

}  // namespace

std::string getHomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  std::string fromDatabase = homeFromPasswordDatabase();
  if (!fromDatabase.empty()) return fromDatabase;
  throw FatalError("cannot determine the home folder of the current user");
}

bool isDir(const std::string& path, std::error_code& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  error.clear();
  return S_ISDIR(info.st_mode);
}

bool fileExists(const std::string& path) {
  struct stat info {};
  // errno is read only when stat has failed, because the || stops at a successful call.
  return stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

void createDirectoryIfNotExist(const std::string& path) {
  if (fileExists(path)) return;
  // Create every prefix ending before a '/'; a prefix that fails makes the last step fail,
  // which then reports the reason.
  int error = 0;
  // Starting the search at 1 skips the leading '/' of an absolute path, so "/a/b/c" tries "/a",
  // then "/a/b", then the full path below. `error` changes only when a mkdir fails, so the message
  // reports the last step's own reason.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    makeOneDirectory(path.substr(0, slash), error);
  }
  if (!makeOneDirectory(path, error)) {
    throw FatalError("create folder " + path + " failed: " + std::strerror(error));
  }
}

std::optional<std::string> isFileExistAndNotFolder(const std::string& path) {
  std::error_code error;
  const bool folder = isDir(path, error);
  if (error) return "stat " + path + ": " + error.message();
  if (folder) return path + " is a directory ";
  return std::nullopt;
}

}  // namespace plyx::util
