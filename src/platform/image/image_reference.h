#pragma once

#include <optional>
#include <string>
#include <utility>

namespace plyx::platform {

/// An image typed by the user, split into its parts.
struct ImageReference {
  std::string projectName;  ///< the project whose registry namespace holds the image
  std::string imageName;
  std::string tag;
};

/// The local form "<image-name>:<tag-name>", split at the first ":"; nothing when the text has
/// no ":".
std::optional<ImageReference> parseRepoImageInfo(const std::string& repoStr);

/// The project name before the first "/" and the rest; without a "/" the project is
/// `currentProjectName` and the rest is the whole text.
std::pair<std::string, std::string> parseRepoProjectName(const std::string& repoStr,
                                                         const std::string& currentProjectName);

/// The project form "<project-name>/<image-name>:<tag-name>" (the project defaulting to
/// `currentProjectName`); nothing when the part after the project has no ":".
std::optional<ImageReference> parseRepoInfo(const std::string& repoStr,
                                            const std::string& currentProjectName);

}  // namespace plyx::platform
