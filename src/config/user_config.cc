#include "config/user_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "config/config_file.h"
#include "config/log_path.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx::config {

UserConfig UserConfigIns;

namespace {

std::optional<ConfigPaths> paths;
std::unique_ptr<vok::VokCrypt> crypt;

const char* const kDebugKey = "debug";

std::string loadMessage(const std::string& cause) {
  return "could not load configuration file\xEF\xBC\x9A" + cause + "\n";
}

std::string settingsTemplate() {
  std::string text = "[common]\n";
  for (const auto& field : textSettings()) text += std::string(field.key) + " = \n";
  return text + kDebugKey + " = \n";
}

// The file is created once, from the template, under the lock so that two first runs cannot
// both write it. A path that exists but cannot be used (a folder, no permission) is an error:
// writing over it could destroy settings.
void initUserConfigFile() {
  const auto& p = Paths();
  struct stat info {};
  if (stat(p.settingsFile.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw std::runtime_error(p.settingsFile + " is a directory ");
    return;
  }
  if (errno != ENOENT) {
    throw std::runtime_error("stat " + p.settingsFile + ": " + std::strerror(errno));
  }
  util::CreateDirectoryIfNotExist(p.settingsDir);
  util::FileLock lock(p.lockFile);
  if (util::FileIsExisted(p.settingsFile)) return;
  util::writeFileAtomically(p.settingsFile, settingsTemplate(), 0600);
}

// Reads every setting from one load of the file. A file that cannot be parsed leaves every
// setting empty (the log path at its default); commands then fail on their own checks.
void initUserConfigContent() {
  UserConfig config;
  std::optional<ConfigFile> file;
  try {
    file = LoadConfigFile(Paths().settingsFile);
  } catch (const std::exception&) {
  }
  auto value = [&](const char* key) -> std::string {
    if (!file) return "";
    try {
      return file->GetValue(kSection, key);
    } catch (const std::exception&) {
      return "";
    }
  };
  for (const auto& field : textSettings()) config.*field.member = value(field.key);
  if (config.LogPath.empty()) config.LogPath = defaultLogPath(Paths().settingsDir);
  config.Debug = value(kDebugKey) == "true";
  UserConfigIns = std::move(config);
}

bool isCipherText(const std::string& value) { return value.starts_with(vok::kCipherTextPrefix); }

// Replaces a plain secret found in the file by its cipher text, but only while the file still
// holds that plain value: a concurrent `config add` may have stored a new one meanwhile.
void encryptInPlace(const char* key, const std::string& plain) {
  const std::string cipher = VokCrypt().Encrypt(plain);
  ModifyConfig([&](ConfigFile& file) {
    std::string current;
    try {
      current = file.GetValue(kSection, key);
    } catch (const std::exception&) {
      return false;
    }
    if (current != plain) return false;
    file.SetValue(kSection, key, cipher);
    return true;
  });
}

void InitVok() {
  crypt = vok::InitVokCrypt(Paths().vokWorkDir, Paths().keyManagerFile);
  // Any secret written into the file by hand is a secret stored in the clear: encrypt it now
  // and keep the plain value for this run.
  const auto& c = UserConfigIns;
  if (!c.SK.empty() && !isCipherText(c.SK)) encryptInPlace("sk", c.SK);
  if (c.HttpProxy.starts_with("http")) encryptInPlace("http-proxy", c.HttpProxy);
  if (!c.Password.empty() && !isCipherText(c.Password)) encryptInPlace("password", c.Password);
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

const ConfigPaths& Paths() {
  if (!paths) {
    const std::filesystem::path home = util::GetHomeDir();
    const auto vokDir = home / ".vok";
    paths = ConfigPaths{(home / ".plyx").string(), (home / ".plyx" / "config.ini").string(),
                        (home / ".plyx" / "config.ini.lock").string(), vokDir.string(),
                        (vokDir / "config" / "key_manager.json").string(),
                        (home / ".plyx" / "cache").string()};
  }
  return *paths;
}

void Init() {
  initUserConfigFile();
  initUserConfigContent();
  InitVok();
}

vok::VokCrypt& VokCrypt() {
  if (!crypt) throw std::logic_error("the protection library is not set up");
  return *crypt;
}

std::string getConfig(const std::string& section, const std::string& key) {
  std::optional<ConfigFile> file;
  try {
    file = LoadConfigFile(Paths().settingsFile);
  } catch (const std::exception& e) {
    throw std::runtime_error(loadMessage(e.what()));
  }
  return file->GetValue(section, key);
}

void ModifyConfig(const std::function<bool(ConfigFile&)>& change) {
  const auto& p = Paths();
  util::CreateDirectoryIfNotExist(p.settingsDir);
  util::FileLock lock(p.lockFile);
  std::optional<ConfigFile> file;
  try {
    file = LoadConfigFile(p.settingsFile);
  } catch (const std::exception& e) {
    std::cout << loadMessage(e.what()) << std::flush;
    throw;
  }
  if (change(*file)) SaveConfigFile(*file, p.settingsFile);
}

void UpdateConfig(const std::string& section, const std::string& key, const std::string& value) {
  ModifyConfig([&](ConfigFile& file) {
    file.SetValue(section, key, value);
    return true;
  });
}

void ResetForTesting() {
  paths.reset();
  crypt.reset();
  UserConfigIns = {};
}

}  // namespace plyx::config
