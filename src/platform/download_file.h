#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::platform {

// Downloaded definitions (apps, workflows) are named after what the platform answered, so
// the names are checked before they become part of a path.

/// A name or version that cannot be part of a file name.
class DownloadNameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// `folder` + "/<kind>_<name>_<version>.yaml". A name or version holding "/", "\" or NUL, or
/// equal to "." or "..", is refused with DownloadNameError ("the <kind> name or version
/// cannot be part of a file name: <part>"), so the file always lands in `folder` under a
/// name a user can recognise.
std::string downloadFilePath(const std::string& folder, std::string_view kind,
                             const std::string& name, const std::string& version);

/// Writes a downloaded definition: replaced atomically (a symbolic link at the name is
/// replaced, never followed), mode 0640 (readable by the group, never executable). Throws
/// std::system_error.
void writeDownloadFile(const std::string& path, std::string_view text);

}  // namespace plyx::platform
