#pragma once

#include <string>

#include "platform/app/app_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Registers the app in the current project and returns the id the platform gave it.
std::string createApp(const runtime::Context& ctx, const AppYamlContent& app);

/// Replaces the definition of the app `app.Id` of the current project.
void editApp(const runtime::Context& ctx, const AppYamlContent& app);

/// The apps of the project `projectId` with this name and version.
GetAppListResp listAppsByNameAndVersion(const runtime::Context& ctx, const std::string& projectId,
                                        const std::string& name, const std::string& version);

/// The platform's answer for one app of the project `projectId` (its list when `appId` is
/// empty), as it came.
std::string getAppRes(const runtime::Context& ctx, const std::string& projectId,
                      const std::string& appId);

/// Copies apps of another project into the current one; the answer (status 200, or 207 when
/// only some were copied) as it came.
std::string importApps(const runtime::Context& ctx, const ImportAppsReq& request);

/// Removes the app `appId` from the current project.
void deleteApp(const runtime::Context& ctx, const std::string& appId);

}  // namespace plyx::platform
