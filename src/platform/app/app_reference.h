#pragma once

#include <string>

#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// An app named on the command line (see NamedReference).
using AppReference = NamedReference;

/// No app of the project matches a name reference.
using AppNotFound = NamedItemNotFound;

/// The id of the first app of the project `projectId` with the reference's name and version
/// that came from its source project, or that was made there (no source project) when the
/// source project is `projectName`, the name of the project searched. Throws AppNotFound
/// ("get app with params <name>:<version>:<source> not exist") or CallError.
std::string getAppIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                   const std::string& projectId,
                                                   const std::string& projectName,
                                                   const AppReference& reference);

/// The id of the app a reference names in the current project: the id form as it is, the
/// name forms resolved.
std::string resolveAppId(const runtime::Context& ctx, const AppReference& reference);

}  // namespace plyx::platform
