#include "platform/app/app_import.h"

#include "platform/app/app_calls.h"
#include "platform/app/app_reference.h"
#include "platform/call.h"
#include "platform/import_source.h"
#include "platform/privilege_checks.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {
std::string importApp(const runtime::Context& ctx, const std::string& source,
                      const std::string& rename) {
  const ImportSource found = resolveImportSource(
      ctx, source, "app", [&](const std::string& projectId, const std::string& projectName,
                              const NamedReference& reference) {
        return GetAppIdByNameVersionAndSrcProjectName(ctx, projectId, projectName, reference);
      });
  const std::string& projectId = found.projectId;
  const std::string& appId = found.itemId;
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
