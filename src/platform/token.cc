#include "platform/token.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "config/sign_in.h"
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

// Stored secrets are cipher texts; a value without the prefix is used as it is. One that does
// not decrypt (key material damaged, replaced or removed) ends the command with the cause:
// sending an empty secret would only earn a misleading "is not empty" hint.
std::string revealed(const std::string& stored, const char* key) {
  if (!stored.starts_with(vok::kCipherTextPrefix)) return stored;
  try {
    return config::vokCrypt().Decrypt(stored);
  } catch (const config::KeyMaterialError&) {
    throw;
  } catch (const std::exception& e) {
    runtime::fail("could not decrypt \"" + std::string(key) +
                      "\" of the settings file: " + config::secretErrorText(e) +
                      "; store it again with config add if the key material was replaced",
                  runtime::Logged::yes);
  }
}

std::string identityHost(const config::UserConfig& c) {
  try {
    return net::resolveServiceHost(net::kIdentityService, "iam-endpoint", c.IamEndpoint, c.Region);
  } catch (const net::EndpointConfigError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
}

// The key names the identity host and every credential as stored: secrets in their cipher
// text, so a cache hit needs no decryption and no file name is derived from a secret as typed
// (sharedCache refuses plain ones). Hashing keeps the rest out of file names.
std::string cacheKey(const std::string& addr, const config::UserConfig& c, bool withKeyPair) {
  const std::string material = std::string(withKeyPair ? "ak" : "password") + '\n' + addr + '\n' +
                               c.Region + '\n' + c.AK + '\n' + c.SK + '\n' + c.UserName + '\n' +
                               c.DomainName + '\n' + c.Password;
  return "token-" + net::hexEncode(net::makeSha256(material));
}

bool storedEncrypted(const std::string& secret) {
  return secret.empty() || secret.starts_with(vok::kCipherTextPrefix);
}

// Whether this run's token may be kept in the cache folder. A secret from the environment must
// leave no trace on disk, not even hashed into a cache file name, and neither may one that is
// still in the clear (the settings file could not be rewritten with its cipher text): such
// runs keep their token in memory only.
bool sharedCache(const config::UserConfig& c) {
  return !c.SecretFromEnvironment && storedEncrypted(c.SK) && storedEncrypted(c.Password);
}

// The token of this process and whether the identity service issued it to this very process
// (then a refusal is the platform's verdict, not a stale cache). Export's workers share it.
struct HeldToken {
  std::string value;
  bool issuedHere = false;
};
std::mutex tokenMutex;
std::optional<HeldToken> processToken;
// Set by askIdentityServiceAtMostOnce: how many more token requests this process may make;
// no limit when empty.
std::optional<int> tokenRequestsLeft;

void checkTokenSettings(const config::UserConfig& c) {
  if (c.Region.empty() || c.PlatformId.empty()) {
    const char* const message =
        "please check config and make sure \"region\" or \"platform-id\" is not empty";
    runtime::fail(message, runtime::Logged::yes);
  }
  // Before the cache and the identity service, so a half-written profile sends nothing.
  if (const auto missing = config::missingProfileCredential(c))
    runtime::fail(*missing, runtime::Logged::yes);
}

// The cache entry this run's token lives under, when it may be cached at all.
std::optional<std::string> cacheEntry(const config::UserConfig& c) {
  if (!sharedCache(c)) return std::nullopt;
  const bool withKeyPair = config::signsInWithKeyPair(c);
  return cacheKey(net::tokenUrl(identityHost(c)), c, withKeyPair);
}

// Asks the identity service; the answer becomes the process's token and the cached one.
const std::string& issueToken(const runtime::Context& ctx,
                              const std::optional<std::string>& entry) {
  if (tokenRequestsLeft) {
    if (*tokenRequestsLeft == 0) throw runtime::CommandError("the identity service was asked once");
    --*tokenRequestsLeft;
  }
  const config::UserConfig& c = ctx.settings;
  const bool withKeyPair = config::signsInWithKeyPair(c);
  net::IamCredentials credentials{net::tokenUrl(identityHost(c)),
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
    runtime::fail(std::string("unauthorized IAM user information, ") + e.what() + "\n",
                  runtime::Logged::no);
  }
  if (entry && issued.expiresAt) {
    net::TokenCache::Store(*entry, issued.token,
                           *issued.expiresAt - std::chrono::seconds(kTokenSafetyMarginSeconds));
  }
  processToken = HeldToken{std::move(issued.token), true};
  return processToken->value;
}

}  // namespace

std::string getToken(const runtime::Context& ctx) {
  checkTokenSettings(ctx.settings);
  std::lock_guard lock(tokenMutex);
  if (processToken) return processToken->value;
  const std::optional<std::string> entry = cacheEntry(ctx.settings);
  if (entry) {
    if (auto cached = net::TokenCache::Get(*entry)) {
      processToken = HeldToken{std::move(*cached), false};
      return processToken->value;
    }
  }
  return issueToken(ctx, entry);
}

std::optional<std::string> renewToken(const runtime::Context& ctx, const std::string& refused) {
  std::lock_guard lock(tokenMutex);
  if (tokenRequestsLeft == 0) return std::nullopt;
  // Another request of this process met the same refusal and has renewed it already.
  if (processToken && processToken->value != refused) return processToken->value;
  if (processToken && processToken->issuedHere) return std::nullopt;
  processToken.reset();
  const std::optional<std::string> entry = cacheEntry(ctx.settings);
  if (entry) net::TokenCache::Forget(*entry, refused);
  log::info("the platform refused the cached token; asking for a new one");
  return issueToken(ctx, entry);
}

void askIdentityServiceAtMostOnce() {
  std::lock_guard lock(tokenMutex);
  tokenRequestsLeft = 1;
}

void forgetProcessTokenForTesting() {
  std::lock_guard lock(tokenMutex);
  processToken.reset();
  tokenRequestsLeft.reset();
}

}  // namespace plyx::platform
