// The key material files of vok that a person or another program may have written: the
// key-manager JSON (first byte 'j') and the key store XML (anything else). A key store that
// loads must keep every work key when it is written back, with or without a new key.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "fuzz_target.h"
#include "vok/error.h"
#include "vok/key_manager.h"
#include "vok/key_store.h"
#include "vok/vok_crypt.h"

namespace {

namespace fs = std::filesystem;

// Everything of a work key, for comparing stores.
auto keyFields(const vok::workKey& key) {
  return std::tie(key.id, key.domain, key.keyType, key.createTime, key.active, key.value);
}

bool sameKeys(const std::vector<vok::workKey>& a, const std::vector<vok::workKey>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return keyFields(x) == keyFields(y); });
}

const fs::path& storeFile() {
  static const fs::path file = [] {
    std::string folder = (fs::temp_directory_path() / "plyx-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    static const std::string remove = folder;
    std::atexit([] { fs::remove_all(remove); });
    return fs::path(folder) / "keystore.xml";
  }();
  return file;
}

std::unique_ptr<vok::KeyStore> loaded(std::string_view text) {
  { std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << text; }
  auto store = std::make_unique<vok::KeyStore>(storeFile());
  store->Load();
  return store;
}

// A store read back from `written` holds `keys`, every field as it was.
void requireReadBack(const std::string& written, const std::vector<vok::workKey>& keys,
                     const char* what) {
  const auto again = loaded(written)->LoadAll();
  plyx::fuzz::require(again && sameKeys(keys, *again), what);
}

void keyManager(std::string_view text) {
  try {
    const auto settings = vok::KeyManagerSettings::Parse(std::string(text), "key_manager.json");
    for (const char* key : {"root_key_components", "keystore"}) (void)settings.Text(key);
    (void)settings.Flag("root_key_update");
    for (const char* key : {"root_key_update_period_secs", "root_key_update_period_days",
                            "crypt_keygen_iteration_count", "root_key_component_len",
                            "crypt_aes_cbc_salt_length", "crypt_aes_cbc_iv_length"}) {
      (void)settings.Number(key);
    }
  } catch (const vok::Error&) {
  }
}

void keyStore(std::string_view text) {
  std::unique_ptr<vok::KeyStore> store;
  try {
    store = loaded(text);
  } catch (const vok::Error&) {
    return;
  }
  const auto keys = store->LoadAll();
  if (!keys) return;
  for (const auto& key : *keys) (void)store->GetKeyById(key.id);
  requireReadBack(store->Serialize(), *keys, "a key store written back holds its keys");
  // A new work key, as the first secret of a domain without an active key makes one.
  const vok::workKey added{"00000000-0000-4000-8000-000000000000",
                           std::string(vok::kDefaultDomain),
                           0,
                           1LL << 62,
                           true,
                           "new"};
  try {
    (void)store->FindActive(added.domain, 0);
    store->Apply(added);
  } catch (const vok::Error&) {
    return;
  }
  const auto after = store->LoadAll();
  plyx::fuzz::require(after.has_value(), "a new work key leaves the store readable");
  std::vector<vok::workKey> expected;
  for (const auto& key : *after) {
    if (key.id != added.id) expected.push_back(key);
  }
  std::vector<vok::workKey> before = *keys;
  std::erase_if(before, [&](const auto& key) { return key.id == added.id; });
  for (auto& key : before) key.active = false;
  for (auto& key : expected) key.active = false;
  plyx::fuzz::require(sameKeys(before, expected), "a new work key leaves the others as they were");
  requireReadBack(store->Serialize(), *after,
                  "a key store written back with a new key holds its keys");
}

}  // namespace

PLYX_FUZZ_TARGET(vok_files)(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = plyx::fuzz::textOf(data + 1, size - 1);
  if (data[0] == 'j') {
    keyManager(text);
  } else {
    keyStore(text);
  }
  return 0;
}
