/*
 * Obtains tokens from the identity service by POSTing a JSON body to the configured address,
 * either with an access key and a signed request or with user name, password and domain. Both
 * public calls check their credentials and build the body, then go through exchange. exchange
 * builds the request, marks it repeatable, signs it when asked and sends it through the shared
 * client. It then takes the token from the X-Subject-Token header of a 201 answer, with an expiry
 * read from the body when one is there.
 */
#include "net/iam.h"

#include <nlohmann/json.hpp>

#include "net/http_client.h"
#include "net/signer.h"
#include "util/clipped_text.h"
#include "util/json_text.h"
#include "util/logger.h"
#include "util/rfc3339.h"

namespace plyx::net {
namespace {

using Json = nlohmann::ordered_json;

Json scope(const std::string& projectName) {
  return {{"project", {{"name", projectName}}}};
}

// The identity service states the token's end in its answer; without it the token is still
// usable, only not worth keeping beyond this run.
std::optional<std::chrono::system_clock::time_point> expiryOf(const std::string& body) {
  const auto json = util::parseJsonOrDiscarded(body);
  // A body that is not JSON, or has no string at token.expires_at, gives no expiry rather than an
  // error.
  if (!json.is_object() || !json.contains("token") || !json["token"].is_object()) return {};
  const auto& token = json["token"];
  if (!token.contains("expires_at") || !token["expires_at"].is_string()) return {};
  return util::parseRfc3339(token["expires_at"].get<std::string>());
}

}  // namespace

std::string tokenUrl(const std::string& identityHost) {
  return "https://" + identityHost + "/v3/auth/tokens";
}

std::string Iam::tokenBody() const {
  const Json body = {{"auth",
                      {{"identity",
                        {{"methods", Json::array({"vx_access_key"})},
                         {"vx_access_key", {{"access", {{"key", credentials_.ak}}}}}}},
                       {"scope", scope(credentials_.projectName)}}}};
  return util::dumpJson(body);
}

std::string Iam::passwordTokenBody() const {
  const Json user = {{"name", credentials_.name},
                     {"password", credentials_.password},
                     {"domain", {{"name", credentials_.domainName}}}};
  const Json body = {
      {"auth",
       {{"identity", {{"methods", Json::array({"password"})}, {"password", {{"user", user}}}}},
        {"scope", scope(credentials_.projectName)}}}};
  return util::dumpJson(body);
}

IssuedToken Iam::GetToken() const {
  const auto& c = credentials_;
  // Only ak goes into the body, but sk is required too because exchange signs with it.
  if (c.addr.empty() || c.ak.empty() || c.sk.empty() || c.projectName.empty()) {
    throw IamError("please check config and make sure \"ak\",\"sk\" and \"region\" is not empty ");
  }
  log::info("send a request to get token and project id, url is ", c.addr);
  return exchange(tokenBody(), true, "Get token success");
}

IssuedToken Iam::GetTokenByUserNameAndPassword() const {
  const auto& c = credentials_;
  if (c.addr.empty() || c.password.empty() || c.name.empty() || c.projectName.empty() ||
      c.domainName.empty()) {
    throw IamError(
        "please check config and make sure \"domain-name\", \"user-name\", \"region\" or "
        "\"password\" is not empty ");
  }
  // The password body is sent unsigned, so no key pair is needed on this path.
  return exchange(passwordTokenBody(), false, "get token success");
}

IssuedToken Iam::exchange(const std::string& body, bool signBody, const char* successLog) const {
  std::string error;
  auto request = buildRequest("POST", credentials_.addr, body, &error);
  if (!request) throw IamError(error);
  // Asking for a token changes nothing on the platform, so it is repeated after a transient
  // failure as reads are.
  request->changesNothing = true;
  std::string signature;
  if (signBody) {
    auto signable = toSignableRequest(*request);
    try {
      // Signer failures are rethrown as IamError so callers catch a single type.
      signature = Signer(std::chrono::system_clock::now())
                      .Signature(signable, credentials_.ak, credentials_.sk, body);
    } catch (const std::exception& e) {
      throw IamError(e.what());
    }
    // Runs after signing because the signer adds headers, such as the date, that must travel with
    // the signed request.
    copySignedHeaders(signable, *request);
  }
  const HttpResponse response = sendRequest(client_, std::move(*request), signature);
  if (response.failed()) throw IamError(response.error);
  // Only 201 counts; a 200 or any other status the server sent fails with that status and a
  // clipped body.
  if (response.status != 201) {
    throw IamError("statusCode is " + std::to_string(response.status) + ", body is " +
                   util::clippedText(response.body));
  }
  const auto token = response.Header("X-Subject-Token");
  if (!token || token->empty()) throw IamError("get token failed, token is empty ");
  log::info(successLog);
  return {*token, expiryOf(response.body)};
}

}  // namespace plyx::net
