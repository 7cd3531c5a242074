/*
 * Copies an app from another project into the current one. The source text is resolved to a
 * project id and an app id, the source app is read to learn its name and version, and then a
 * single batch-import request is sent. renderAppImport formats whatever answer that request
 * returns.
 */
#include "platform/app/app_import.h"

#include "platform/app/app_calls.h"
#include "platform/app/app_reference.h"
#include "platform/import_source.h"
#include "platform/json_format.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {

std::string importApp(const runtime::Context& ctx, const std::string& source,
                      const std::string& rename) {
  // Name-form sources are looked up with getAppIdByNameVersionAndSrcProjectName, searching the
  // source project.
  const ImportSource found =
      resolveImportSource(ctx, source, "app", getAppIdByNameVersionAndSrcProjectName);
  // The read exists only to take the app's name and version. Its decode failure gets its own
  // message.
  const auto app = getApp(ctx, found.projectId, found.itemId,
                          {.undecodable = {"unmarshal app detail resp body failed, "}});
  const ImportAppsReq request{
      .SourceProjectId = found.projectId,
      .ImportApps = {{.DestinationAppName = rename.empty() ? app.Name : rename,
                      .DestinationAppVersion = app.Version,
                      .SourceAppId = found.itemId}}};
  return importApps(ctx, request);
}

std::string renderAppImport(const std::string& answer) {
  try {
    // An empty answer skips indentJson, so only the heading is printed.
    return "import app finished! result is: \n" + (answer.empty() ? "" : indentJson(answer, "  "));
  } catch (const JsonIndentError& e) {
    // A parse failure of the answer becomes a CommandError carrying the same text.
    throw runtime::CommandError(e.what());
  }
}

}  // namespace plyx::platform
