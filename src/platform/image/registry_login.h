#pragma once

#include <optional>
#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// What a registry login command gives: the registry user, password and host. The password
/// lives only as long as the one engine call that needs it and is never logged or shown.
struct RegistryLogin {
  std::string user;
  std::string password;
  std::string host;
};

/// Words 4, 6 and 7 of the login command, its words separated by single blanks; nothing
/// when it has fewer than seven words.
std::optional<RegistryLogin> parseLoginCmd(const std::string& loginCmd);

/// The registry login of the project `projectId`: its login command fetched and parsed.
/// Ends the command with "failed to get docker login command, the login command is
/// malformed" when the command has too few words; the command text itself is never shown.
RegistryLogin projectRegistryLogin(const runtime::Context& ctx, const std::string& projectId);

/// The registry the images go to: the kovi-endpoint setting when it is set, else the login
/// command's host.
std::string registryHost(const runtime::Context& ctx, const RegistryLogin& login);

/// "<registry host>/<namespace>/<image>:<tag>".
std::string registryReference(const std::string& host, const std::string& koviNamespace,
                              const std::string& imageName, const std::string& tag);

}  // namespace plyx::platform
