/*
 * Turns an app reference into an app id. A name reference lists the project's apps with that name
 * and version and lets matchingId choose among them against the source project name. An id
 * reference is used as it is, without any request.
 */
#include "platform/app/app_reference.h"

#include "config/user_config.h"
#include "platform/app/app_calls.h"
#include "runtime/context.h"

namespace plyx::platform {

std::string getAppIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                   const std::string& projectId,
                                                   const std::string& projectName,
                                                   const AppReference& reference) {
  const auto list = listAppsByNameAndVersion(ctx, projectId, reference.name, reference.version);
  // The list's Count is passed along with the entries it holds. When nothing matches, the error
  // text is built by describeReference.
  if (auto id = matchingId(list.Count, list.Apps, reference, projectName)) return *id;
  throw AppNotFound("get app with params " + describeReference(reference) + " not exist");
}

std::string resolveAppId(const runtime::Context& ctx, const AppReference& reference) {
  // An id reference is returned without being checked against the platform.
  if (!reference.byName) return reference.id;
  // A name reference is searched in the current project, which also serves as the project name for
  // apps made there.
  return getAppIdByNameVersionAndSrcProjectName(ctx, ctx.settings.CurrentProjectId,
                                                ctx.settings.CurrentProjectName, reference);
}

}  // namespace plyx::platform
