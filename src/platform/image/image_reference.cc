/*
 * Splits a typed image reference into project, image name and tag: parseRepoInfo takes the project
 * off with parseRepoProjectName, then splits the rest with parseRepoImageInfo.
 */
#include "platform/image/image_reference.h"

namespace plyx::platform {

std::optional<ImageReference> parseRepoImageInfo(const std::string& repoStr) {
  const auto colon = repoStr.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // Only the first colon splits the text: "app:1.0:rc" gives image "app" and tag "1.0:rc", and
  // "app:" gives an empty tag.
  return ImageReference{.imageName = repoStr.substr(0, colon), .tag = repoStr.substr(colon + 1)};
}

std::pair<std::string, std::string> parseRepoProjectName(const std::string& repoStr,
                                                         const std::string& currentProjectName) {
  const auto slash = repoStr.find('/');
  if (slash == std::string::npos) return {currentProjectName, repoStr};
  return {repoStr.substr(0, slash), repoStr.substr(slash + 1)};
}

std::optional<ImageReference> parseRepoInfo(const std::string& repoStr,
                                            const std::string& currentProjectName) {
  auto [project, rest] = parseRepoProjectName(repoStr, currentProjectName);
  auto reference = parseRepoImageInfo(rest);
  // The project is set only when the rest parsed: "p/app:2" gives p, app and 2, while "p/app"
  // gives nothing.
  if (reference) reference->projectName = std::move(project);
  return reference;
}

}  // namespace plyx::platform
