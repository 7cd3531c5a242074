#pragma once

#include <string>

namespace plyx::config {
struct UserConfig;
}

namespace plyx::platform {

// Every address ends the command when the region or the endpoint setting is not usable.

/// "https://<platform host>/v1/<platform id>/", the root of the platform's resources.
std::string platformUrl(const config::UserConfig& settings);

/// "https://<platform host>/v1/<platform id>/kestrune-projects", the project collection.
std::string projectUrl(const config::UserConfig& settings);

/// projectUrl + "/" + the project id: one project.
std::string projectAddress(const config::UserConfig& settings, const std::string& projectId);

/// "https://<platform host>/v1/<platform id>/system" followed by `path`: the platform-wide
/// resources kept by the system administration service.
std::string systemUrl(const config::UserConfig& settings, const std::string& path);

/// The base address of one project's resources. Ends the command with "please switch to a
/// project first" when no project is current, whatever id is given.
std::string getWorkflowAddr(const config::UserConfig& settings, const std::string& projectId);

}  // namespace plyx::platform
