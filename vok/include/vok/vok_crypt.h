#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vok/error.h"
#include "vok/key_manager.h"
#include "vok/key_store.h"
#include "vok/root_key.h"
#include "vok/root_key_updater.h"

namespace vok {

/// Domain used when the caller names none; the client always uses it.
inline constexpr std::string_view kDefaultDomain = "VOK_CRYPT_DEFAULT_DOMAIN";

/// Protects secrets at rest. One object per process; every operation reads the key material
/// from disk again, so several processes of one user can share it. All failures are thrown
/// as vok::Error whose message is meant for the user.
class VokCrypt {
 public:
  /// Encrypts a secret with the domain's work key (created on first use) into a cipher text
  /// that starts with kCipherTextPrefix. Throws Error("encrypt fail") with the underlying
  /// reason as its cause(), or MissingComponentError
  /// naming the file when a component is gone while work keys depend on it.
  std::string Encrypt(std::string_view plainText, std::string_view domain = kDefaultDomain);

  /// Turns a cipher text of Encrypt back into the secret. Throws Error("invalid encrypt text"),
  /// Error("can not find key id(<id>)") and the root key errors.
  std::string Decrypt(std::string_view cipherText);

  /// Protects a work key with the root key (short envelope form).
  std::string encryptByRootKey(std::string_view plainText);

  /// Recovers a work key protected by encryptByRootKey.
  std::string decryptByRootKey(std::string_view cipherText);

  /// The rotation state, also the way tests reach rotation.
  RootKeyUpdater& rkUpdater() { return *rkUpdater_; }
  const KeyStore& keyStore() const { return *ksIns_; }
  const KeyManagerSettings& keyConfig() const { return keyConfig_; }
  const RootKeyComponentFiles& components() const { return *components_; }

  /// The files and folders set-up found readable by others and made owner-only, so the
  /// caller can warn about them once.
  const std::vector<std::filesystem::path>& tightened() const { return tightened_; }

  VokCrypt(KeyManagerSettings keyConfig, std::unique_ptr<KeyStore> store,
           std::unique_ptr<RootKeyComponentFiles> components, StorePaths paths, long long lifeTime);
  ~VokCrypt();

 private:
  friend class RootKeyUpdater;
  friend std::unique_ptr<VokCrypt> InitVokCrypt(const std::filesystem::path& workDir,
                                                const std::filesystem::path& keyManagerFile);
  workKey GetWorkKey(const std::string& domain, int keyType);
  std::string DecryptWorkKey(const std::string& id);
  std::string EncryptWithRootKey(std::string_view plainText, const RootKey& rootKey,
                                 long long iterations) const;
  bool MatchesCurrentRootKey(std::string_view value) const;
  std::string DecryptByRootKeyNoRotate(std::string_view cipherText) const;
  /// Throws Error naming the key store unless every work key in it reads back whole: its
  /// attributes read and its value is a cipher text of the root key (with `decrypt`, one
  /// that decrypts with the current root key). A store is only ever rewritten whole, so one
  /// that does not read back must not be.
  void RequireWholeStore(bool decrypt) const;
  workKey CreateWorkKey(const std::string& domain, int keyType);
  int IterationCount() const;

  KeyManagerSettings keyConfig_;
  std::unique_ptr<KeyStore> ksIns_;
  std::unique_ptr<RootKeyComponentFiles> components_;
  StorePaths paths_;
  std::unique_ptr<RootKeyUpdater> rkUpdater_;
  std::vector<std::filesystem::path> tightened_;
};

/// Sets the library up: reads or creates the key-manager file, opens or creates the key store,
/// resolves the component paths and finishes a rotation an earlier process left half done.
/// It refuses to create a key store while root key components exist, reports damaged
/// components of a store that holds work keys, removes stale temporary files of its own and
/// makes loose key material owner-only again (see tightened()).
/// Relative component paths are taken from `workDir`, a relative key store path from the
/// key-manager file's folder.
std::unique_ptr<VokCrypt> InitVokCrypt(const std::filesystem::path& workDir,
                                       const std::filesystem::path& keyManagerFile);

/// The work folder ".vok" in `home`, or in $HOME when no home is given.
std::filesystem::path DefaultWorkDir(std::optional<std::filesystem::path> home = std::nullopt);

/// InitVokCrypt with DefaultWorkDir(home) and its "config/key_manager.json".
std::unique_ptr<VokCrypt> InitVokCryptInHome(
    std::optional<std::filesystem::path> home = std::nullopt);

}  // namespace vok
