#include "startup.h"

#include "config/environment_settings.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "net/token_cache.h"
#include "util/logger.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx {
namespace {

// The proxy setting is read when the first request goes out, decrypted when it is a cipher
// text; a value that does not decrypt is used as stored.
std::string proxySetting() {
  const std::string& stored = config::UserConfigIns.HttpProxy;
  if (!stored.starts_with(vok::kCipherTextPrefix)) return stored;
  try {
    return config::vokCrypt().Decrypt(stored);
  } catch (const config::KeyMaterialError&) {
    throw;
  } catch (const std::exception& e) {
    log::error(e.what());
    return stored;
  }
}

}  // namespace

void startUp(const std::optional<config::ProfileChoice>& profile) {
  config::init(profile);
  config::applyProcessEnvironment(config::UserConfigIns);
  log::init(config::UserConfigIns.LogPath);
  for (const std::string& warning : config::takeStartupWarnings()) log::error(warning);
  try {
    net::TokenCache::Init(config::paths().tokenCacheDir);
  } catch (const std::exception& e) {
    log::error(e.what());
  }
  net::HttpClient::SetProcessProxySource(proxySetting);
}

}  // namespace plyx
