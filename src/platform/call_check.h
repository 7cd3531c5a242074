#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "net/http_request.h"

namespace plyx::platform {

/// The three ways failure messages name an unexpected answer of the platform.
enum class StatusForm {
  ErrorCode,           ///< "error code is <status>, response body is <body>"
  StatusCodeResponse,  ///< "statusCode is <status>, response is <body>"
  StatusCodeResp,      ///< "statusCode <status> resp: <body>"
};

/// The status part of a failure message; the body is shown through formatJsonLine.
std::string describeStatus(StatusForm form, int status, const std::string& body);

/// True when the call reached the platform and answered one of the `expected` statuses.
bool answered(const net::HttpResponse& response, std::initializer_list<int> expected);

/// Logs `logText` at level ERROR and ends the command with "Error: <message>", status 1.
[[noreturn]] void failCommand(const std::string& logText, const std::string& message);

/// Ends the command unless the call answered one of `expected`: a transport failure ends it
/// with `prefix` + the send error, an unexpected status with `prefix` + describeStatus(...).
/// The same text is logged. Returns the response for decoding.
const net::HttpResponse& requireStatus(const net::HttpResponse& response,
                                       std::initializer_list<int> expected,
                                       const std::string& prefix, StatusForm form);

/// Decodes a response body into a record; ends the command with `prefix` + the decoding
/// error when the body does not fit.
template <class T>
T decodeOrFail(const std::string& body, const std::string& prefix) {
  try {
    return nlohmann::json::parse(body).get<T>();
  } catch (const std::exception& e) {
    failCommand(prefix + e.what(), prefix + e.what());
  }
}

}  // namespace plyx::platform
