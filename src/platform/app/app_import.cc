#include "platform/app/app_import.h"

#include "platform/app/app_calls.h"
#include "platform/app/app_reference.h"
#include "platform/call.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {
std::string importApp(const runtime::Context& ctx, const std::string& source,
                      const std::string& rename) {
  const std::vector<std::string> parts = splitAppReference(source);
  if (parts.size() != 2 && parts.size() != 3) {
    throw runtime::CommandError("the argument " + source +
                                " format error, see 'plyx import app --help'. ");
  }
  const std::string& projectName = parts.back();
  std::string projectId;
  try {
    projectId = getProjectIdByProjectName(ctx, projectName);
  } catch (const LookupError& e) {
    throw runtime::CommandError(e.what());
  }
  std::string appId = parts.front();
  if (parts.size() == 3) {
    // Searched in the source project, whose own apps carry no source project.
    const AppReference reference{
        .byName = true, .name = parts[0], .version = parts[1], .sourceProject = projectName};
    try {
      appId = GetAppIdByNameVersionAndSrcProjectName(ctx, projectId, projectName, reference);
    } catch (const std::runtime_error& e) {
      throw runtime::CommandError(
          std::string("failed to get the app based on its name and version. error information: ") +
          e.what() + " ");
    }
  }
  const auto app = decode<AppYamlContent>(getAppRes(ctx, projectId, appId),
                                          {.undecodable = {"unmarshal app detail resp body failed, "}});
  const ImportAppsReq request{
      .SourceProjectId = projectId,
      .ImportApps = {{.DestinationAppName = rename.empty() ? app.Name : rename,
                      .DestinationAppVersion = app.Version,
                      .SourceAppId = appId}}};
  return importApps(ctx, request);
}

}  // namespace plyx::platform
