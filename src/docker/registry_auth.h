#pragma once

#include <string>

namespace plyx::docker {

/// The registry authentication value the engine takes for a push or a pull: the JSON object
/// {"username": ..., "password": ...} in the URL-safe Base64 alphabet with "=" padding. It
/// holds the password: it goes to the engine and nowhere else.
std::string registryAuthValue(const std::string& username, const std::string& password);

}  // namespace plyx::docker
