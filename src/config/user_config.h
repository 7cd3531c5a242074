#pragma once

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting_source.h"

namespace vok {
class VokCrypt;
}

namespace plyx::config {

class ConfigFile;

/// The profile a run uses (a section of the settings file laid over "common") and what chose
/// it: SettingSource::Flag (--profile) or SettingSource::Environment (PLYX_PROFILE).
struct ProfileChoice {
  std::string name;
  SettingSource source = SettingSource::Flag;
};

/// The settings of section "common", with those of the chosen profile's section over them.
/// Secrets ("sk", "http-proxy", "password") stay in their cipher-text form here unless this
/// run has just encrypted a plain value; the code that uses them decrypts.
struct UserConfig {
  std::string AK;
  std::string SK;
  std::string Region;
  std::string LogPath;
  std::string HttpProxy;
  std::string CurrentProjectId;
  std::string CurrentProjectName;
  std::string CurrentProjectPath;
  std::string PlatformId;
  std::string UserName;
  std::string Password;
  std::string DomainName;
  std::string PLYXEndpoint;
  std::string KoviEndpoint;
  std::string IamEndpoint;
  bool Debug = false;
  /// A secret came from the environment for this run: nothing derived from it may be stored.
  bool SecretFromEnvironment = false;
  /// The profile of this run, if any, and whether the settings file has its section (a run
  /// may name one that `config add` is to create; every other command refuses it).
  std::optional<ProfileChoice> Profile;
  bool ProfileFound = false;
  /// The profile's section holds a credential key (even empty), so every credential of the
  /// run comes from that section and none from "common".
  bool CredentialsFromProfile = false;
  /// Where each setting in effect came from, by its key ("ak", ..., "debug"); a key missing
  /// here has its default.
  std::map<std::string, SettingSource, std::less<>> Sources;

  const std::string& GetPlatformId() const { return PlatformId; }
  const std::string& GetCurrentProjectName() const { return CurrentProjectName; }
};

/// One text setting: its key in the file and its place in UserConfig, in file order.
struct SettingField {
  const char* key;
  std::string UserConfig::*member;
};

/// The fifteen text settings in the order of the file template ("debug" comes last).
const std::vector<SettingField>& textSettings();

/// The settings of this process, filled by Init before any command runs.
extern UserConfig UserConfigIns;

inline constexpr const char* kSection = "common";

/// Where the settings and the key material live, derived from the home folder.
struct ConfigPaths {
  std::string settingsDir;     ///< ~/.plyx
  std::string settingsFile;    ///< ~/.plyx/config.ini
  std::string lockFile;        ///< ~/.plyx/config.ini.lock, serialises rewrites between processes
  std::string vokWorkDir;      ///< ~/.vok
  std::string keyManagerFile;  ///< ~/.vok/config/key_manager.json
  std::string tokenCacheDir;   ///< ~/.plyx/cache
};

const ConfigPaths& paths();

/// Creates the settings file from its template when it is missing, reads it into
/// UserConfigIns (section "common", and over it the section of `profile` when the file has
/// one), sets the protection library up (folders, key-manager file, key store; no root key)
/// and encrypts secrets found in plain text. Throws when the program cannot go on; start-up
/// then ends with status 2.
void init(const std::optional<ProfileChoice>& profile = std::nullopt);

/// Reads the settings into UserConfigIns as init does, but changes nothing on disk: no
/// settings file is created, no mode tightened, no secret encrypted, and the protection
/// library is not set up, so secrets stay in the form they are stored in. vokCrypt then opens
/// the key material only when it exists, to decrypt a stored secret, and never creates it.
/// For shell completion, which runs on every key press. Throws as init does for a file that
/// cannot be read or a settings or key folder linked to a shared one.
void readWithoutChanges(const std::optional<ProfileChoice>& profile);

/// What Init found and mended that the log should record (modes made owner-only); each
/// call hands the warnings over once. Init runs before the log is open.
std::vector<std::string> takeStartupWarnings();

/// The message of a protection library failure with its underlying cause, when it has one
/// ("encrypt fail, cause: <which file or setting, what is wrong>").
std::string secretErrorText(const std::exception& error);

/// The key material could not be opened (a damaged, missing or refused file): a start-up
/// failure, which ends the run with status 2 wherever it is found.
class KeyMaterialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The process-wide protection handle, set up by Init, or opened on the first call after
/// readWithoutChanges when the key material exists; throws KeyMaterialError when it cannot be,
/// with the protection library's message.
vok::VokCrypt& vokCrypt();

/// One value from the settings file, read afresh. Throws ConfigError (from the INI layer) or
/// an error "could not load configuration file：<cause>\n" when the file cannot be loaded.
std::string getConfig(const std::string& section, const std::string& key);

/// Sets one key in the settings file. The load, the change and the atomic save happen under
/// an inter-process lock, so concurrent runs never lose each other's keys. When the file
/// cannot be loaded the load message is printed to standard output and the error thrown.
void updateConfig(const std::string& section, const std::string& key, const std::string& value);

/// Applies `change` to the settings file under the same lock and saves it atomically when
/// `change` returns true. For updates that must see the current content (several keys at
/// once, or a key only when it still holds a given value).
void modifyConfig(const std::function<bool(ConfigFile&)>& change);

/// Forgets the paths and the protection handle; for tests that switch HOME.
void resetForTesting();

}  // namespace plyx::config
