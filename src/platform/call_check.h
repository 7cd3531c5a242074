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

/// Logs `logText` at level ERROR and throws cli::CommandError(message): for commands whose
/// failures are returned to the command shell rather than ending the command on the spot.
[[noreturn]] void returnFailure(const std::string& logText, const std::string& message);

/// The returned-error counterpart of requireStatus: throws cli::CommandError unless the call
/// answered one of `expected`. A transport failure is logged as `prefix` + cause and returned
/// with one blank more; an unexpected status is logged and returned as `prefix` +
/// describeStatus(StatusForm::ErrorCode, ...).
void returnUnlessStatus(const net::HttpResponse& response, std::initializer_list<int> expected,
                        const std::string& prefix);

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

/// Decodes a response body into a record; a body that does not fit is logged as `prefix` +
/// the decoding error and returned as that text followed by `suffix`.
template <class T>
T decodeOrReturn(const std::string& body, const std::string& prefix,
                 const std::string& suffix = "") {
  try {
    return nlohmann::json::parse(body).get<T>();
  } catch (const std::exception& e) {
    returnFailure(prefix + e.what(), prefix + e.what() + suffix);
  }
}

}  // namespace plyx::platform
