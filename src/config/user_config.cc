#include "config/user_config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "config/config_file.h"
#include "config/log_path.h"
#include "config/private_folder.h"
#include "config/sign_in.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/logger.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx::config {

UserConfig UserConfigIns;

namespace {

std::optional<ConfigPaths> pathsOfUser;
std::unique_ptr<vok::VokCrypt> crypt;
std::mutex cryptMutex;
bool initialised = false;  // init has run: the key material may be opened
// readWithoutChanges has run: the key material may be opened only where it exists already.
bool readOnly = false;
std::vector<std::string> startupWarnings;

// Before the log is open the warning waits for start-up to hand it over; after it (key
// material opened by a run that skipped start-up's log) it goes to the log at once.
void warnTightened(const std::string& path) {
  std::string warning = path + " was open to other users; made owner-only";
  if (log::detail::isActive()) {
    log::error(warning);
  } else {
    startupWarnings.push_back(std::move(warning));
  }
}

const char* const kDebugKey = "debug";
const char* const kLogPathKey = "log-path";

std::string loadFailure(const std::string& cause) {
  return "could not load configuration file\xEF\xBC\x9A" + cause;
}

std::string loadMessage(const std::string& cause) {
  return loadFailure(cause) + "\n";
}

std::string settingsTemplate() {
  std::string text = "[common]\n";
  for (const auto& field : textSettings()) text += std::string(field.key) + " = \n";
  return text + kDebugKey + " = \n";
}

// A lookup that fails counts as empty; one whose references expand without bound names the
// file and stops start-up.
std::string valueOrEmpty(const ConfigFile& file, const std::string& section, const char* key) {
  try {
    return file.GetValue(section, key);
  } catch (const ExpansionError& e) {
    throw std::runtime_error(paths().settingsFile + ": " + e.what());
  } catch (const std::exception&) {
    return "";
  }
}

// The file is created once, from the template, under the lock so that two first runs cannot
// both write it. A path that exists but cannot be used (a folder, no permission) is an error:
// writing over it could destroy settings.
void initUserConfigFile() {
  const auto& p = paths();
  struct stat info {};
  if (stat(p.settingsFile.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw std::runtime_error(p.settingsFile + " is a directory ");
    return;
  }
  if (errno != ENOENT) {
    throw std::runtime_error("stat " + p.settingsFile + ": " + std::strerror(errno));
  }
  util::createDirectoryIfNotExist(p.settingsDir);
  util::FileLock lock(p.lockFile);
  if (util::fileExists(p.settingsFile)) return;
  util::writeFileAtomically(p.settingsFile, settingsTemplate(), 0600);
}

template <typename Key>
bool isListed(const std::vector<Key>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Reads every setting from one load of the file: from the profile's section when it holds
// the key, else from "common". A file that cannot be parsed leaves every setting empty (the
// log path at its default); commands then fail on their own checks. A file that cannot be
// read at all (not a regular file, too large, no permission) or whose references expand
// without bound stops start-up: going on would hide the cause.
std::optional<ConfigFile> initUserConfigContent(const std::optional<ProfileChoice>& profile) {
  UserConfig config;
  config.Profile = profile;
  std::optional<ConfigFile> file;
  try {
    file = loadConfigFile(paths().settingsFile);
  } catch (const ConfigError&) {
  } catch (const std::exception& e) {
    throw std::runtime_error(loadFailure(e.what()));
  }
  std::vector<std::string> commonKeys;
  std::vector<std::string> profileKeys;
  if (file) {
    commonKeys = file->KeyList(kSection);
    if (profile) {
      config.ProfileFound = isListed(file->SectionList(), profile->name);
      if (config.ProfileFound) profileKeys = file->KeyList(profile->name);
    }
  }
  // One account per run: a profile that names any credential names all of them, so no key of
  // another account in "common" can complete (or replace) its own.
  config.CredentialsFromProfile =
      std::any_of(profileKeys.begin(), profileKeys.end(),
                  [](const std::string& key) { return isListed(credentialKeys(), key); });
  auto value = [&](const char* key) -> std::string {
    if (isListed(profileKeys, key)) {
      config.Sources[key] = SettingSource::Profile;
      return valueOrEmpty(*file, profile->name, key);
    }
    if (config.CredentialsFromProfile && isListed(credentialKeys(), key)) {
      config.Sources[key] = SettingSource::Profile;
      return "";
    }
    if (isListed(commonKeys, key)) {
      config.Sources[key] = SettingSource::Common;
      return valueOrEmpty(*file, kSection, key);
    }
    return "";
  };
  for (const auto& field : textSettings()) config.*field.member = value(field.key);
  if (config.LogPath.empty()) {
    config.LogPath = defaultLogPath(paths().settingsDir);
    config.Sources.erase(kLogPathKey);
  }
  config.Debug = value(kDebugKey) == "true";
  UserConfigIns = std::move(config);
  return file;
}

bool isCipherText(const std::string& value) {
  return value.starts_with(vok::kCipherTextPrefix);
}

// Whether the run's value of `key` was read from `section`.
bool suppliesTheRun(const std::string& section, std::string_view key) {
  const auto source = UserConfigIns.Sources.find(key);
  if (source == UserConfigIns.Sources.end()) return false;
  if (source->second == SettingSource::Common) return section == kSection;
  return source->second == SettingSource::Profile && UserConfigIns.Profile &&
         section == UserConfigIns.Profile->name;
}

// Replaces a plain secret found in the file by its cipher text, but only while the file still
// holds that plain value: a concurrent `config add` may have stored a new one meanwhile.
void encryptInPlace(const std::string& section, const char* key, const std::string& plain) {
  std::string cipher;
  try {
    cipher = vokCrypt().Encrypt(plain);
  } catch (const KeyMaterialError&) {
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error("could not encrypt the plain \"" + std::string(key) + "\" of " +
                             paths().settingsFile + ": " + secretErrorText(e));
  }
  bool stored = false;
  modifyConfig([&](ConfigFile& file) {
    std::string current;
    try {
      current = file.GetValue(section, key);
    } catch (const std::exception&) {
      return false;
    }
    if (current != plain) return false;
    file.SetValue(section, key, cipher);
    return stored = true;
  });
  // The run goes on with what the file now holds, so the plain value is not what names its
  // token in the cache; it is decrypted where it is used, as on every later run.
  if (!stored || !suppliesTheRun(section, key)) return;
  for (const auto& field : textSettings()) {
    if (key == std::string_view(field.key) && UserConfigIns.*field.member == plain) {
      UserConfigIns.*field.member = cipher;
    }
  }
}

// The secret-bearing keys and how a value stored in the clear is recognised.
struct SecretKey {
  const char* key;
  bool (*isPlain)(const std::string& value);
};
const SecretKey kSecretKeys[] = {
    {"sk", [](const std::string& v) { return !v.empty() && !isCipherText(v); }},
    {"http-proxy", [](const std::string& v) { return v.starts_with("http"); }},
    {"password", [](const std::string& v) { return !v.empty() && !isCipherText(v); }},
};

// Any secret written into the file by hand is a secret stored in the clear: encrypt it now,
// in whatever section it stands (a file without its "[common]" header keeps its keys in
// another section), and keep the plain value for this run.
void encryptPlainSecrets(const ConfigFile& file) {
  for (const std::string& section : file.SectionList()) {
    const std::vector<std::string> keys = file.KeyList(section);
    for (const SecretKey& secret : kSecretKeys) {
      if (std::find(keys.begin(), keys.end(), secret.key) == keys.end()) continue;
      const std::string value = valueOrEmpty(file, section, secret.key);
      if (secret.isPlain(value)) encryptInPlace(section, secret.key, value);
    }
  }
}

// Settings, their lock and the token cache are the user's alone; modes an earlier version,
// a copy or a hand edit left open are closed again. Temporary files of killed writers go.
void protectSettingsFolder() {
  const auto& p = paths();
  for (const std::string& path : {p.settingsDir, p.settingsFile, p.lockFile, p.tokenCacheDir}) {
    if (util::tightenToOwner(path)) warnTightened(path);
  }
  util::removeStaleTemporaries(p.settingsDir);
}

}  // namespace

const std::vector<SettingField>& textSettings() {
  static const std::vector<SettingField> fields = {
      {"ak", &UserConfig::AK},
      {"sk", &UserConfig::SK},
      {"region", &UserConfig::Region},
      {"log-path", &UserConfig::LogPath},
      {"http-proxy", &UserConfig::HttpProxy},
      {"current-project-id", &UserConfig::CurrentProjectId},
      {"current-project-name", &UserConfig::CurrentProjectName},
      {"current-project-path", &UserConfig::CurrentProjectPath},
      {"platform-id", &UserConfig::PlatformId},
      {"user-name", &UserConfig::UserName},
      {"password", &UserConfig::Password},
      {"domain-name", &UserConfig::DomainName},
      {"plyx-endpoint", &UserConfig::PLYXEndpoint},
      {"kovi-endpoint", &UserConfig::KoviEndpoint},
      {"iam-endpoint", &UserConfig::IamEndpoint},
  };
  return fields;
}

const ConfigPaths& paths() {
  if (!pathsOfUser) {
    const std::filesystem::path home = util::getHomeDir();
    const auto vokDir = home / ".vok";
    pathsOfUser = ConfigPaths{(home / ".plyx").string(),
                              (home / ".plyx" / "config.ini").string(),
                              (home / ".plyx" / "config.ini.lock").string(),
                              vokDir.string(),
                              (vokDir / "config" / "key_manager.json").string(),
                              (home / ".plyx" / "cache").string()};
  }
  return *pathsOfUser;
}

void init(const std::optional<ProfileChoice>& profile) {
  refuseLinkToSharedFolder(paths().settingsDir);
  refuseLinkToSharedFolder(paths().vokWorkDir);
  initUserConfigFile();
  protectSettingsFolder();
  initialised = true;
  const std::optional<ConfigFile> file = initUserConfigContent(profile);
  // Every run sets the protection library up: its folders, key-manager file and key store
  // exist from the first run on, and damaged key material stops any command, not only the one
  // that first needs a secret. Set-up reads files only; the root key is derived by the first
  // encryption or decryption.
  vokCrypt();
  if (file) encryptPlainSecrets(*file);
}

void readWithoutChanges(const std::optional<ProfileChoice>& profile) {
  // The token cache may still gain an entry and the key material may be opened, and neither
  // may lie where other users can read or plant files.
  refuseLinkToSharedFolder(paths().settingsDir);
  refuseLinkToSharedFolder(paths().vokWorkDir);
  readOnly = true;
  initUserConfigContent(profile);
}

std::vector<std::string> takeStartupWarnings() {
  return std::exchange(startupWarnings, {});
}

std::string secretErrorText(const std::exception& error) {
  const auto* vokError = dynamic_cast<const vok::Error*>(&error);
  if (vokError == nullptr || vokError->cause().empty()) return error.what();
  return std::string(error.what()) + ", cause: " + vokError->cause();
}

vok::VokCrypt& vokCrypt() {
  std::lock_guard lock(cryptMutex);
  if (!crypt) {
    if (!initialised && !readOnly) {
      throw std::logic_error("the protection library is not set up");
    }
    // Without a key-manager file no secret was ever stored encrypted, and a run that changes
    // nothing must not set key material up.
    if (!initialised && !util::fileExists(paths().keyManagerFile)) {
      throw KeyMaterialError("there is no key material in " + paths().vokWorkDir);
    }
    try {
      crypt = vok::InitVokCrypt(paths().vokWorkDir, paths().keyManagerFile);
    } catch (const std::exception& e) {
      throw KeyMaterialError(e.what());
    }
    for (const auto& path : crypt->tightened()) warnTightened(path.string());
  }
  return *crypt;
}

std::string getConfig(const std::string& section, const std::string& key) {
  std::optional<ConfigFile> file;
  try {
    file = loadConfigFile(paths().settingsFile);
  } catch (const std::exception& e) {
    throw std::runtime_error(loadMessage(e.what()));
  }
  return file->GetValue(section, key);
}

void modifyConfig(const std::function<bool(ConfigFile&)>& change) {
  const auto& p = paths();
  util::createDirectoryIfNotExist(p.settingsDir);
  util::FileLock lock(p.lockFile);
  std::optional<ConfigFile> file;
  try {
    file = loadConfigFile(p.settingsFile);
  } catch (const std::exception& e) {
    std::cout << loadMessage(e.what()) << std::flush;
    throw;
  }
  if (change(*file)) saveConfigFile(*file, p.settingsFile);
}

void updateConfig(const std::string& section, const std::string& key, const std::string& value) {
  modifyConfig([&](ConfigFile& file) {
    file.SetValue(section, key, value);
    return true;
  });
}

void resetForTesting() {
  pathsOfUser.reset();
  crypt.reset();
  initialised = false;
  readOnly = false;
  UserConfigIns = {};
  startupWarnings.clear();
}

}  // namespace plyx::config
