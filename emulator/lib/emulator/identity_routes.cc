/*
 * Serves the token-creation route. The JSON body is parsed, and the first identity method is taken
 * from it. The project scope is checked against the configured region. The caller is then
 * authenticated either by an access-key signature over the raw request or by name, domain and
 * password. On success, issueToken stores a new session and answers 201 with the token in the
 * X-Subject-Token header and a JSON description of it. The route is registered as Access::Open, so
 * getting a token needs no token.
 */
#include "emulator/identity_routes.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "emulator/replies.h"
#include "emulator/signature_check.h"
#include "emulator/time_text.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// Gives an empty string both when the pointer leads nowhere and when it leads to a non-string, so
// callers treat empty as absent. The pointers passed here are literals, so constructing
// json_pointer from them does not throw.
std::string textAt(const json& document, const char* pointer) {
  json::json_pointer path(pointer);
  if (!document.contains(path) || !document.at(path).is_string()) return {};
  return document.at(path).get<std::string>();
}

// Builds the signed view from the raw target, not from decoded fields, and splits it at the first
// '?'. Without a '?', substr(0, npos) keeps the whole target and the query stays empty.
RecordedRequest asSigned(const httplib::Request& request) {
  RecordedRequest copy;
  copy.method = request.method;
  // The signature covers the path as sent, not as decoded.
  auto question = request.target.find('?');
  copy.path = request.target.substr(0, question);
  if (question != std::string::npos) copy.query = request.target.substr(question + 1);
  for (const auto& header : request.headers) copy.headers.push_back(header);
  copy.body = request.body;
  return copy;
}

void issueToken(Backend& backend, const User& user, const std::string& method,
                const std::string& scope, httplib::Response& response) {
  // The issue time is derived backwards from the session's expiry. For example, an expiry of 12:00
  // with a 24-hour tokenLifetime reports an issue time of 12:00 the day before.
  PlatformSettings settings = backend.state.settings();
  Session session = newSession(settings, user, scope);
  auto issuedAt = session.expiresAt - settings.tokenLifetime;
  std::string token = backend.tokens.issue(session);
  response.set_header("X-Subject-Token", token);
  replyJson(
      response, 201,
      {{"token",
        {{"expires_at", formatRfc3339Utc(session.expiresAt)},
         {"issued_at", formatRfc3339Utc(issuedAt)},
         {"methods", {method}},
         {"user", {{"id", user.id}, {"name", user.name}, {"domain", {{"name", user.domain}}}}},
         {"project", {{"name", scope}}}}}});
}

void createToken(Backend& backend, const Call& call, httplib::Response& response) {
  // Unparsable text comes back discarded, and arrays or scalars are not objects; both cases answer
  // 400 before any field is read.
  json body = plyx::util::parseJsonOrDiscarded(call.request.body);
  if (body.is_discarded() || !body.is_object()) {
    replyIdentityError(response, 400, "the request body is not a JSON object");
    return;
  }
  // Only the first listed method counts. A missing, empty or non-string list leaves method empty,
  // which falls through to the "unsupported" branch below.
  const json::json_pointer methodsPath("/auth/identity/methods");
  std::string method;
  if (body.contains(methodsPath) && body.at(methodsPath).is_array() &&
      !body.at(methodsPath).empty() && body.at(methodsPath)[0].is_string()) {
    method = body.at(methodsPath)[0].get<std::string>();
  }
  std::string scope = textAt(body, "/auth/scope/project/name");
  std::string region = backend.state.settings().region;
  // A non-empty region must equal the scope exactly, while an empty region accepts any non-empty
  // scope. For example, region "r1" with scope "r2" answers 401.
  if (scope.empty() || (!region.empty() && scope != region)) {
    replyIdentityError(response, 401, "the token scope names an unknown project");
    return;
  }

  std::optional<User> user;
  if (method == "vx_access_key") {
    std::string accessKey = textAt(body, "/auth/identity/vx_access_key/access/key");
    // The signature is checked against the current wall clock.
    SignatureCheck check = checkAccessKeySignature(asSigned(call.request), accessKey, backend.state,
                                                   std::chrono::system_clock::now());
    if (!check.user) {
      replyIdentityError(response, 401, check.refusal);
      return;
    }
    user = check.user;
  } else if (method == "password") {
    user = backend.state.userByPassword(textAt(body, "/auth/identity/password/user/name"),
                                        textAt(body, "/auth/identity/password/user/domain/name"),
                                        textAt(body, "/auth/identity/password/user/password"));
    if (!user) {
      replyIdentityError(response, 401, "the user name, domain or password is wrong");
      return;
    }
  } else {
    replyIdentityError(response, 401, "unsupported authentication method");
    return;
  }
  // Every branch that leaves user empty has already replied and returned, so dereferencing it here
  // is valid.
  issueToken(backend, *user, method, scope, response);
}

}  // namespace

// The handler captures backend by reference, so backend must outlive the router.
void registerIdentityRoutes(Router& router, Backend& backend) {
  router.add("POST", "/v3/auth/tokens", Access::Open,
             [&backend](const Call& call, httplib::Response& response) {
               createToken(backend, call, response);
             });
}

}  // namespace emulator
