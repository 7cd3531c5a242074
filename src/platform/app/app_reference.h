#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// An app named on the command line (see NamedReference).
using AppReference = NamedReference;

inline std::vector<std::string> splitAppReference(const std::string& text) {
  return splitReference(text);
}

inline std::optional<AppReference> parseAppReference(const std::string& text,
                                                     const std::string& currentProject) {
  return parseNamedReference(text, currentProject);
}

/// No app of the project matches a name reference.
class AppNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The id of the first app of the project `projectId` with the reference's name and version
/// that came from its source project, or that was made there (no source project) when the
/// source project is `projectName`, the name of the project searched. Throws AppNotFound
/// ("get app with params <name>:<version>:<source> not exist") or CallError.
std::string GetAppIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                   const std::string& projectId,
                                                   const std::string& projectName,
                                                   const AppReference& reference);

/// The id of the app a reference names in the current project: the id form as it is, the
/// name forms resolved.
std::string resolveAppId(const runtime::Context& ctx, const AppReference& reference);

}  // namespace plyx::platform
