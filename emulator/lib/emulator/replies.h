#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "emulator/http.h"

namespace emulator {

void replyJson(httplib::Response& response, int status, const nlohmann::json& body);
/// Error body of the platform routes: {"error_code": code, "error_msg": message}.
void replyPlatformError(httplib::Response& response, int status, const std::string& code,
                        const std::string& message);
/// Error body of the identity routes: {"error": {"code": status, "title": ..., "message": ...}}.
void replyIdentityError(httplib::Response& response, int status, const std::string& message);

}  // namespace emulator
