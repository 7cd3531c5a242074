/*
 * Builds the file name of a downloaded definition from its kind, name and version, refusing parts
 * that are "." or ".." or hold a path separator or NUL. It then writes the text atomically with
 * mode 0640.
 */
#include "platform/download_file.h"

#include <sys/types.h>

#include "util/files.h"

namespace plyx::platform {
namespace {

// Downloaded definitions may be read by the group, never run.
constexpr mode_t kDownloadMode = 0640;

bool fitsAFileName(const std::string& part) {
  return part != "." && part != ".." &&
         part.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::string downloadFilePath(const std::string& folder, std::string_view kind,
                             const std::string& name, const std::string& version) {
  for (const std::string& part : {name, version}) {
    if (!fitsAFileName(part)) {
      throw DownloadNameError("the " + std::string(kind) +
                              " name or version cannot be part of a file name: " + part);
    }
  }
  return folder + "/" + std::string(kind) + "_" + name + "_" + version + ".yaml";
}

void writeDownloadFile(const std::string& path, std::string_view text) {
  util::writeFileAtomically(path, text, kDownloadMode);
}

}  // namespace plyx::platform
