#include "platform/token.h"

#include <chrono>
#include <optional>

#include "config/user_config.h"
#include "net/endpoints.h"
#include "net/http_client.h"
#include "net/iam.h"
#include "net/proxy.h"
#include "net/signer.h"
#include "net/token_cache.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx::platform {
namespace {

std::optional<std::string> processToken;

// Stored secrets are cipher texts; a value without the prefix is used as it is. One that does
// not decrypt (key material damaged, replaced or removed) ends the command with the cause:
// sending an empty secret would only earn a misleading "is not empty" hint.
std::string revealed(const std::string& stored, const char* key) {
  if (!stored.starts_with(vok::kCipherTextPrefix)) return stored;
  try {
    return config::vokCrypt().Decrypt(stored);
  } catch (const std::exception& e) {
    runtime::failLogged("could not decrypt \"" + std::string(key) + "\" of the settings file: " +
                        config::secretErrorText(e) +
                        "; store it again with config add if the key material was replaced");
  }
}

std::string identityHost(const config::UserConfig& c) {
  try {
    return net::resolveServiceHost(net::kIdentityService, "iam-endpoint", c.IamEndpoint, c.Region);
  } catch (const net::EndpointConfigError& e) {
    runtime::failLogged(e.what());
  }
}

// The key names the identity host and every credential as stored (secrets in their cipher
// text, so a cache hit needs no decryption); hashing keeps them out of file names.
std::string cacheKey(const std::string& addr, const config::UserConfig& c, bool withKeyPair) {
  const std::string material = std::string(withKeyPair ? "ak" : "password") + '\n' + addr + '\n' +
                               c.Region + '\n' + c.AK + '\n' + c.SK + '\n' + c.UserName + '\n' +
                               c.DomainName + '\n' + c.Password;
  return "token-" + net::hexEncode(net::makeSha256(material));
}

}  // namespace

std::string getToken(const runtime::Context& ctx) {
  const config::UserConfig& c = ctx.settings;
  if (c.Region.empty() || c.PlatformId.empty()) {
    const char* const message =
        "please check config and make sure \"region\" or \"platform-id\" is not empty";
    runtime::failLogged(message);
  }
  if (processToken) return *processToken;

  const std::string addr = net::tokenUrl(identityHost(c));
  const bool withKeyPair = !c.AK.empty() && !c.SK.empty();
  // A secret from the environment must leave no trace on disk, not even hashed into a cache
  // file name, so such runs keep their token in memory only.
  const bool cacheable = !c.SecretFromEnvironment;
  const std::string key = cacheKey(addr, c, withKeyPair);
  if (cacheable) {
    if (auto cached = net::TokenCache::Get(key)) return *(processToken = std::move(cached));
  }

  net::IamCredentials credentials{addr,
                                  c.AK,
                                  withKeyPair ? revealed(c.SK, "sk") : std::string(),
                                  c.Region,
                                  c.PlatformId,
                                  c.UserName,
                                  withKeyPair ? std::string() : revealed(c.Password, "password"),
                                  c.DomainName};

  net::Iam iam(ctx.http, credentials);
  net::IssuedToken issued;
  try {
    issued = withKeyPair ? iam.GetToken() : iam.GetTokenByUserNameAndPassword();
  } catch (const net::ProxyFormatError& e) {
    throw runtime::ExitRequest(e.status(), "", e.text());
  } catch (const net::IamError& e) {
    log::error("get token failed, error is ", e.what());
    runtime::exitWithError(std::string("unauthorized IAM user information, ") + e.what() + "\n");
  }
  if (cacheable && issued.expiresAt) {
    net::TokenCache::Store(key, issued.token,
                           *issued.expiresAt - std::chrono::seconds(kTokenSafetyMarginSeconds));
  }
  processToken = issued.token;
  return issued.token;
}

void forgetProcessTokenForTesting() { processToken.reset(); }

}  // namespace plyx::platform
