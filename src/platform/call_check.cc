/*
 * Turns a platform response into either a response the caller can use or a failure. answered
 * decides whether the call reached the platform with an accepted status, and describeStatus words
 * an unexpected status in one of three forms. requireStatus ends the command through failCommand.
 * returnUnlessStatus instead throws cli::CommandError through returnFailure, so the command shell
 * receives the failure.
 */
#include "platform/call_check.h"

#include <algorithm>

#include "cli/exit_error.h"
#include "platform/json_format.h"
#include "util/logger.h"

namespace plyx::platform {

std::string describeStatus(StatusForm form, int status, const std::string& body) {
  const std::string code = std::to_string(status);
  const std::string text = formatJsonLine(body);
  switch (form) {
    case StatusForm::ErrorCode: return "error code is " + code + ", response body is " + text;
    case StatusForm::StatusCodeResponse: return "statusCode is " + code + ", response is " + text;
    case StatusForm::StatusCodeResp: return "statusCode " + code + " resp: " + text;
  }
  // Reached only for a value outside the three named forms, in which case the body text alone is
  // returned.
  return text;
}

bool answered(const net::HttpResponse& response, std::initializer_list<int> expected) {
  // An empty expected list never matches, so every response counts as unanswered.
  return !response.failed() &&
         std::find(expected.begin(), expected.end(), response.status) != expected.end();
}

void failCommand(const std::string& logText, const std::string& message) {
  log::Error(logText);
  cli::ExitWithError(message);
}

void returnFailure(const std::string& logText, const std::string& message) {
  log::Error(logText);
  throw cli::CommandError(message);
}

void returnUnlessStatus(const net::HttpResponse& response, std::initializer_list<int> expected,
                        const std::string& prefix) {
  // The transport failure is checked first because answered would also reject it, and the status
  // of a failed call would then be worded as an unexpected one. The returned message carries one
  // trailing blank that the logged text lacks.
  if (response.failed()) returnFailure(prefix + response.error, prefix + response.error + " ");
  if (!answered(response, expected)) {
    const std::string message =
        prefix + describeStatus(StatusForm::ErrorCode, response.status, response.body);
    returnFailure(message, message);
  }
}

const net::HttpResponse& requireStatus(const net::HttpResponse& response,
                                       std::initializer_list<int> expected,
                                       const std::string& prefix, StatusForm form) {
  // Same order as returnUnlessStatus, but the caller's form words the status, and the command ends
  // instead of throwing.
  if (response.failed()) failCommand(prefix + response.error, prefix + response.error);
  if (!answered(response, expected)) {
    const std::string message = prefix + describeStatus(form, response.status, response.body);
    failCommand(message, message);
  }
  return response;
}

}  // namespace plyx::platform
