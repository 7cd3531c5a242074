// config add / config clear / config view: store settings given as flags, drop the settings
// file (or a profile's section of it), show the settings in effect.
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "config/config_file.h"
#include "config/environment_settings.h"
#include "config/profile.h"
#include "config/sign_in.h"
#include "config/user_config.h"
#include "net/endpoints.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"
#include "util/logger.h"
#include "vok/vok_crypt.h"

namespace plyx::commands {
namespace {

using config::UserConfig;

/// A flag of `config add`: the settings key it writes (also the flag name) and how it is stored.
struct ConfigFlag {
  const char* key;
  char shorthand;
  const char* help;
  std::string UserConfig::*member;
  bool secret;
  bool path = false;  ///< a file name, which the shells complete
};

// In this order the keys are handled and reported, whatever the order on the command line.
const ConfigFlag kConfigFlags[] = {
    {"ak", 'a', "access key id", &UserConfig::AK, false},
    {"sk", 's', "security key id", &UserConfig::SK, true},
    {"region", 'r', "area and terminal node address", &UserConfig::Region, false},
    {"log-path", 'l', "log storage path of command line client", &UserConfig::LogPath, false, true},
    {"http-proxy", 'p', "http proxy address", &UserConfig::HttpProxy, true},
    {"platform-id", 'i', "ostrell cloud project id", &UserConfig::PlatformId, false},
    {"user-name", 'u', "user name", &UserConfig::UserName, false},
    {"password", 'w', "user password", &UserConfig::Password, true},
    {"domain-name", 'd', "domain name", &UserConfig::DomainName, false},
    {"plyx-endpoint", 'e', "plyx endpoint", &UserConfig::PLYXEndpoint, false},
    {"kovi-endpoint", 't', "kovi endpoint", &UserConfig::KoviEndpoint, false},
    {"iam-endpoint", 'm', "iam endpoint", &UserConfig::IamEndpoint, false},
};

// The values typed on the command line arrive in a settings record of their own.
cli::Options<UserConfig> configAddOptions() {
  cli::Options<UserConfig> options;
  for (const auto& f : kConfigFlags) {
    options.push_back(cli::text(f.member, f.key, f.shorthand, f.help));
    if (f.path) options.back().flag.values = cli::fileNames();
  }
  return options;
}

void addElementToConfigFile(UserConfig& settings, const ConfigFlag& flag, std::string value,
                            std::ostream& out) {
  settings.*flag.member = value;
  if (flag.secret) {
    try {
      value = config::vokCrypt().Encrypt(value);
    } catch (const config::KeyMaterialError&) {
      throw;
    } catch (const std::exception& e) {
      log::error(config::secretErrorText(e));
      cli::fail(config::secretErrorText(e), cli::Logged::no);
    }
  }
  if (flag.member == &UserConfig::LogPath) {
    std::error_code ignored;
    if (util::isDir(value, ignored)) {
      log::error("the log storage path cannot be a folder ");
      cli::fail("the log storage path cannot be a folder", cli::Logged::no);
    }
  }
  try {
    config::updateConfig(config::settingsSection(settings), flag.key, value);
  } catch (const std::exception& e) {
    log::error(e.what());
    cli::fail(e.what(), cli::Logged::no);
  }
  log::info(std::string("add ") + flag.key + " successfully!");
  out << "add " << flag.key << " successfully! \n";
}

// The region and the endpoints are checked with the rule every request applies, before
// anything is written: a value stored now would only make every later command fail.
void checkAddresses(const UserConfig& given) {
  try {
    if (!given.Region.empty()) net::validateRegion(given.Region);
    for (const auto& flag : kConfigFlags) {
      const std::string& value = given.*flag.member;
      if (!std::string_view(flag.key).ends_with("-endpoint") || value.empty()) continue;
      const auto scheme = value.find("://");
      if (scheme != std::string::npos) {
        throw net::EndpointConfigError(
            "the \"" + std::string(flag.key) +
            "\" setting takes a host and an optional port, "
            "without a scheme: give " +
            value.substr(scheme + 3, value.find('/', scheme + 3) - (scheme + 3)) + " instead of " +
            value);
      }
      net::validateEndpointOverride(flag.key, value);
    }
  } catch (const net::EndpointConfigError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
}

void addConfig(cli::Invocation& inv, const UserConfig& given) {
  if (!inv.args().empty()) {
    log::error("the config add command does not need argument ");
    cli::failWithUsage(inv.command(), "the config add command does not need argument ",
                       runtime::Logged::no);
  }
  checkAddresses(given);
  inv.out() << "plyx client config file url:\n  " << config::paths().settingsFile << " \n";
  bool added = false;
  for (const auto& flag : kConfigFlags) {
    const std::string& value = given.*flag.member;
    if (value.empty()) continue;
    addElementToConfigFile(inv.context().settings, flag, value, inv.out());
    added = true;
  }
  if (!added) {
    log::error("no configuration information added");
    cli::failWithUsage(inv.command(), "no configuration information added", runtime::Logged::no);
  }
}

// Tokens cached under earlier settings must not outlive them.
void removeTokenCache(cli::Invocation&) {
  std::error_code ignored;
  std::filesystem::remove_all(config::paths().tokenCacheDir, ignored);
}

// Tokens cached under the settings that changed must not outlive them; a cache that cannot be
// removed is only logged, the change itself is done.
void forgetCachedTokens() {
  std::error_code error;
  std::filesystem::remove_all(config::paths().tokenCacheDir, error);
  if (error) log::error(error.message());
}

// With a profile only its section goes; the rest of the file stays as it was.
void clearProfile(cli::Invocation& inv, const std::string& profile) {
  try {
    config::modifyConfig([&](config::ConfigFile& file) { return file.RemoveSection(profile); });
  } catch (const std::exception& e) {
    const std::string message = "delete the profile " + profile + " failed, " + e.what();
    log::error(message);
    throw cli::CommandError(message);
  }
  forgetCachedTokens();
  inv.out() << "delete the profile " << profile << " successfully!\n";
}

/// The options of `config clear`: the one key to clear, when not the whole section.
struct ClearOptions {
  std::optional<std::string> key;
};

// The keys `config clear --key` takes: every key of the settings file.
std::vector<std::string> settingsKeys() {
  std::vector<std::string> keys;
  for (const auto& setting : config::environmentSettings()) keys.push_back(setting.key);
  return keys;
}

// One key leaves the chosen section; the section then no longer holds it, so a profile's key
// falls back to [common] (or, for a credential, stays unset while the profile holds another).
void clearKey(cli::Invocation& inv, const std::string& key) {
  const std::string section = config::settingsSection(inv.context().settings);
  bool removed = false;
  try {
    config::modifyConfig(
        [&](config::ConfigFile& file) { return removed = file.RemoveKey(section, key); });
  } catch (const std::exception& e) {
    const std::string message = "delete " + key + " from [" + section + "] failed, " + e.what();
    log::error(message);
    throw cli::CommandError(message);
  }
  if (!removed) {
    inv.out() << "[" << section << "] holds no " << key << ", unnecessary to delete it\n";
    return;
  }
  forgetCachedTokens();
  log::info("delete " + key + " from [" + section + "] successfully!");
  inv.out() << "delete " << key << " from [" << section << "] successfully!\n";
}

void clearConfig(cli::Invocation& inv, const ClearOptions& options) {
  if (options.key) return clearKey(inv, *options.key);
  if (const auto& profile = inv.context().settings.Profile) return clearProfile(inv, profile->name);
  const auto& paths = config::paths();
  if (!util::fileExists(paths.settingsFile)) {
    inv.out() << "the config file does not exist, unnecessary to delete it again\n";
    return;
  }
  std::error_code error;
  std::filesystem::remove(paths.settingsFile, error);
  if (error) {
    const std::string message = "delete the config file failed, err is " + error.message();
    log::error(message);
    throw cli::CommandError(message);
  }
  forgetCachedTokens();
  inv.out() << "delete the config file successfully!\n";
}

// ---- config view

constexpr const char* kSecretMask = "****";

// One line: key, value and source, separated by tabs.
void viewLine(std::ostream& out, const std::string& key, const std::string& value,
              config::SettingSource source) {
  out << key << '\t' << value << '\t' << config::settingSourceWord(source) << '\n';
}

// The settings in effect, one per line in the order of the settings file after the profile
// line; a secret shows as a mask when it is set, never any part of it.
void viewConfig(cli::Invocation& inv) {
  const config::UserConfig& settings = inv.context().settings;
  const auto sourceOf = [&](const std::string& key) {
    const auto found = settings.Sources.find(key);
    return found == settings.Sources.end() ? config::SettingSource::Default : found->second;
  };
  std::ostream& out = inv.out();
  if (settings.Profile) {
    viewLine(out, "profile", settings.Profile->name, settings.Profile->source);
  } else {
    viewLine(out, "profile", "", config::SettingSource::Default);
  }
  for (const auto& setting : config::environmentSettings()) {
    std::string value;
    if (setting.key == "debug") {
      value = settings.Debug ? "true" : "false";
    } else {
      for (const auto& field : config::textSettings()) {
        if (setting.key == field.key) value = settings.*field.member;
      }
      if (setting.secret && !value.empty()) value = kSecretMask;
    }
    viewLine(out, setting.key, value, sourceOf(setting.key));
  }
  // Last, so every line before it stays where scripts look for it.
  if (const auto identity = config::signInIdentity(settings)) {
    viewLine(out, "identity", std::string(identity->key) + " " + identity->name, identity->source);
  } else {
    viewLine(out, "identity", "", config::SettingSource::Default);
  }
}

}  // namespace

std::vector<cli::CommandSpec> configCommands() {
  return {
      [] {
        auto add = cli::withOptions<UserConfig>({.parent = "config",
                                                 .use = "add",
                                                 .shortText = "add configuration information",
                                                 .args = cli::anyArgs(),
                                                 .createsProfile = true},
                                                configAddOptions(), addConfig);
        add.postRun = removeTokenCache;
        return add;
      }(),
      cli::withOptions<ClearOptions>(
          {.parent = "config",
           .use = "clear",
           .shortText = "delete the configuration file",
           .args = cli::noArgs()},
          {cli::option(&ClearOptions::key,
                       {.name = "key",
                        .help = "delete only this key of the section in use",
                        .check = cli::oneOfWords(settingsKeys(),
                                                 "the key must be a key of the settings file")})},
          clearConfig),
      {.parent = "config",
       .use = "view",
       .shortText = "show the settings in effect and where each came from",
       .args = cli::noArgs(),
       .run = viewConfig},
  };
}

}  // namespace plyx::commands
