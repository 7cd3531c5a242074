#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace vok {

/// A work key as kept in the key store: its value is the key encrypted with the root key.
struct workKey {
  std::string id;
  std::string domain;
  int keyType = 0;
  long long createTime = 0;
  bool active = false;
  std::string value;
};

/// The XML key store file and its in-memory document. The file is always rewritten whole and
/// atomically; callers that change it hold the key store's process lock around reload, change
/// and write, so no process drops a key another one added.
class KeyStore {
 public:
  explicit KeyStore(std::filesystem::path keystoreFile);
  ~KeyStore();

  /// Parses the file into a new document; on failure throws Error and keeps the old document.
  void Load();

  /// Writes a fresh store unless a file already exists, then loads the file.
  void LoadOrCreate();

  /// The active key of a domain and type, read from the in-memory document. Throws Error when
  /// the active key's creation time is unreadable.
  std::optional<workKey> FindActive(const std::string& domain, int keyType) const;

  /// The key with `id` (UUID form only), read from the in-memory document.
  std::optional<workKey> GetKeyById(const std::string& id) const;

  /// Every key of every domain and type in document order; none when any is unreadable.
  std::optional<std::vector<workKey>> LoadAll() const;

  /// Puts the key into the document, applying the one-active-key rule. Throws Error.
  void Apply(const workKey& key);

  /// Replaces the protected value of the key with `id`, leaving its flags alone (rotation).
  void ReplaceValue(const std::string& id, const std::string& value);

  /// The document in its file form: declaration, two-space indentation.
  std::string Serialize() const;

  /// Writes the document to the store file atomically. Throws Error.
  void WriteFile() const;

  const std::filesystem::path& keystoreFile() const { return keystoreFile_; }

 private:
  struct Document;
  std::filesystem::path keystoreFile_;
  std::unique_ptr<Document> document_;
  mutable std::shared_mutex lock_;
};

/// The text of a fresh store file.
std::string EmptyKeyStoreText();

}  // namespace vok
