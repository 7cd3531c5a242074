#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "util/json_text.h"

namespace plyx::platform {

/// The text of a JSON request body. Text that is not valid UTF-8 (a command-line value in
/// another encoding) is sent with replacement characters instead of failing the command.
inline std::string requestBody(const nlohmann::ordered_json& body) {
  return util::dumpJsonReplacingInvalid(body);
}

}  // namespace plyx::platform
