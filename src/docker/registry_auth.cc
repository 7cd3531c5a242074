/*
 * Encodes the username and password as a JSON object in Base64, then moves it to the URL-safe
 * alphabet with '=' padding.
 */
#include "docker/registry_auth.h"

#include <nlohmann/json.hpp>

#include "util/json_text.h"
#include "vok/encoding.h"

namespace plyx::docker {

std::string registryAuthValue(const std::string& username, const std::string& password) {
  nlohmann::ordered_json config{{"username", username}, {"password", password}};
  std::string encoded = vok::Base64RawEncode(util::dumpJsonReplacingInvalid(config));
  for (char& c : encoded) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  // Pads to a multiple of four: a 10-character result gains two '=', a 12-character one none.
  encoded.append((4 - encoded.size() % 4) % 4, '=');
  return encoded;
}

}  // namespace plyx::docker
