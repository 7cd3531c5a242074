/*
 * Turns a project's registry login command into a user, password and host, and builds the registry
 * address an image is moved to.
 */
#include "platform/image/registry_login.h"

#include <vector>

#include "config/user_config.h"
#include "platform/image/image_calls.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {

std::optional<RegistryLogin> parseLoginCmd(const std::string& loginCmd) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = loginCmd.find(' ', start);
    // When no blank is left, the count npos - start makes substr take the rest of the text as the
    // last word.
    words.push_back(loginCmd.substr(start, blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  // Words are split at each single blank, so doubled blanks add empty words and shift the
  // positions. An empty command is one empty word and fails here.
  if (words.size() < 7) return std::nullopt;
  // For words w0 to w6 the user is w3, the password w5 and the host w6; any words after w6 are
  // ignored.
  return RegistryLogin{.user = words[3], .password = words[5], .host = words[6]};
}

RegistryLogin projectRegistryLogin(const runtime::Context& ctx, const std::string& projectId) {
  auto login = parseLoginCmd(getKoviDockerLogin(ctx, projectId));
  if (!login) {
    runtime::fail("failed to get docker login command, the login command is malformed",
                  runtime::Logged::yes);
  }
  return std::move(*login);
}

std::string registryHost(const runtime::Context& ctx, const RegistryLogin& login) {
  return ctx.settings.KoviEndpoint.empty() ? login.host : ctx.settings.KoviEndpoint;
}

std::string registryReference(const std::string& host, const std::string& koviNamespace,
                              const std::string& imageName, const std::string& tag) {
  return host + "/" + koviNamespace + "/" + imageName + ":" + tag;
}

}  // namespace plyx::platform
