#pragma once

#include <string>

#include "platform/app/app_records.h"
#include "platform/call.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Registers the app in the current project and returns the id the platform gave it.
std::string createApp(const runtime::Context& ctx, const AppYamlContent& app);

/// Replaces the definition of the app `appId` of the current project with `app`, sent with
/// that id whatever id `app` carried.
void editApp(const runtime::Context& ctx, const std::string& appId, const AppYamlContent& app);

/// The apps of the project `projectId` with this name and version.
GetAppListResponse listAppsByNameAndVersion(const runtime::Context& ctx,
                                            const std::string& projectId, const std::string& name,
                                            const std::string& version);

/// The app list of the project `projectId`, its failures in the reader's `wording`.
GetAppListResponse listApps(const runtime::Context& ctx, const std::string& projectId,
                            const ReadWording& wording);

/// The app `appId` of the project `projectId` as users see it (node labels without the
/// platform's prefix), its failures in the reader's `wording`.
AppYamlContent getApp(const runtime::Context& ctx, const std::string& projectId,
                      const std::string& appId, const ReadWording& wording);

/// Copies apps of another project into the current one. The answer (status 200, or 207 when
/// only some were copied) is passed through as it came, on purpose: the command prints it
/// re-indented, whatever it holds.
std::string importApps(const runtime::Context& ctx, const ImportAppsReq& request);

/// Removes the app `appId` from the current project.
void deleteApp(const runtime::Context& ctx, const std::string& appId);

}  // namespace plyx::platform
