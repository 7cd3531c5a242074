#include "vok/vok_crypt.h"

#include <climits>
#include <map>

#include "vok/crypto.h"
#include "vok/encoding.h"
#include "vok/envelope.h"
#include "vok/rotation_journal.h"

namespace vok {
namespace {

constexpr int kEncryptionKeyType = 0;
constexpr size_t kWorkKeyBytes = 128;
constexpr size_t kSecretFields = 7;
constexpr size_t kRootKeyFields = 5;
constexpr long long kMinSaltLength = 8;
const std::string kAlgorithm = "AES_CBC";

Error InvalidText() {
  return Error("invalid encrypt text");
}
Error KeyNotFound(const std::string& id) {
  return Error("can not find key id(" + id + ")");
}

std::string NumberError(const std::string& text) {
  return "invalid number \"" + text + "\"";
}

// An iteration count read from a cipher text. Counts below the configurable minimum are
// accepted so that old texts still decrypt; the upper bound keeps a forged text from hanging
// the program.
std::optional<int> ParseIterations(const std::string& text) {
  auto n = ParseDecimal(text);
  if (!n || *n < 1 || *n > kMaxIterationCount) return std::nullopt;
  return static_cast<int>(*n);
}

std::string RandomOrThrow(size_t n) {
  auto bytes = GenRandomBytes(n);
  if (!bytes) throw Error("random source failed");
  return *bytes;
}

}  // namespace

VokCrypt::VokCrypt(KeyManagerSettings keyConfig, std::unique_ptr<KeyStore> store,
                   std::unique_ptr<RootKeyComponentFiles> components, StorePaths paths,
                   long long lifeTime)
    : keyConfig_(std::move(keyConfig)),
      ksIns_(std::move(store)),
      components_(std::move(components)),
      paths_(std::move(paths)),
      rkUpdater_(std::make_unique<RootKeyUpdater>(*this, lifeTime)) {}

VokCrypt::~VokCrypt() = default;

int VokCrypt::IterationCount() const {
  long long n = keyConfig_.NumberOr("crypt_keygen_iteration_count", kDefaultIterationCount);
  if (n < kMinIterationCount || n > kMaxIterationCount) {
    throw Error("crypt_keygen_iteration_count " + std::to_string(n) + " in " +
                keyConfig_.name().string() + " is out of range (" +
                std::to_string(kMinIterationCount) + " to " + std::to_string(kMaxIterationCount) +
                ")");
  }
  return static_cast<int>(n);
}

std::string VokCrypt::Encrypt(std::string_view plainText, std::string_view domain) {
  try {
    workKey key = GetWorkKey(std::string(domain), kEncryptionKeyType);
    std::string workPlain = decryptByRootKey(key.value);
    long long saltLen = keyConfig_.NumberOr("crypt_aes_cbc_salt_length", kDefaultSaltLength);
    long long ivLen = keyConfig_.NumberOr("crypt_aes_cbc_iv_length", kDefaultIvLength);
    if (saltLen < kMinSaltLength || saltLen > 1024 || ivLen != kDefaultIvLength) {
      throw Error("bad salt or vector length");
    }
    std::string salt = RandomOrThrow(static_cast<size_t>(saltLen));
    std::string iv = RandomOrThrow(static_cast<size_t>(ivLen));
    int iterations = IterationCount();
    std::string dataKey = Pbkdf2HmacSha1(workPlain, salt, iterations);
    std::string cipher = AesCbcEncrypt(dataKey, iv, pkcs5Padding(plainText));
    return formatEnc(
        {kAlgorithm, HexEncode(cipher, true), "", std::to_string(iterations), iv, salt, key.id});
  } catch (const MissingComponentError&) {
    throw;
  } catch (const std::exception& e) {
    throw Error("encrypt fail", e.what());
  }
}

std::string VokCrypt::Decrypt(std::string_view cipherText) {
  auto fields = parseEnc(cipherText);
  if (!fields || FieldCount(*fields) < kSecretFields) throw InvalidText();
  const auto& f = *fields;
  std::string workPlain = DecryptWorkKey(f[6]);
  auto iterations = ParseIterations(f[3]);
  if (!iterations) throw Error(NumberError(f[3]));
  std::string dataKey = Pbkdf2HmacSha1(workPlain, f[5], *iterations);
  auto cipher = HexDecode(f[1]);
  if (!cipher) throw Error("invalid hexadecimal text");
  return AesCbcDecrypt(dataKey, f[4], *cipher);
}

std::string VokCrypt::DecryptWorkKey(const std::string& id) {
  // Only a UUID-form id is ever looked up, so nothing from a cipher text shapes a query.
  if (!IsUuidForm(id)) throw KeyNotFound(id);
  auto key = ksIns_->GetKeyById(id);
  // The document may predate the file: another process may have added the key, or rotated
  // the root key (the value then records another generation time than the components).
  if (!key || !MatchesCurrentRootKey(key->value)) {
    try {
      ksIns_->Load();
    } catch (const Error&) {
    }
    key = ksIns_->GetKeyById(id);
  }
  if (!key) throw KeyNotFound(id);
  return decryptByRootKey(key->value);
}

bool VokCrypt::MatchesCurrentRootKey(std::string_view value) const {
  auto fields = parseEnc(value);
  if (!fields || FieldCount(*fields) < kRootKeyFields) return true;
  auto stamp = ParseDecimal((*fields)[2]);
  try {
    return stamp && *stamp == components_->Read().front().timestamp;
  } catch (const Error&) {
    return true;
  }
}

workKey VokCrypt::GetWorkKey(const std::string& domain, int keyType) {
  ksIns_->Load();
  if (auto key = ksIns_->FindActive(domain, keyType)) return *key;
  rkUpdater_->Rotate();
  // Check again under the lock: a concurrent first run may have created the key meanwhile.
  ProcessLock lock = LockStore(paths_);
  ksIns_->Load();
  if (auto key = ksIns_->FindActive(domain, keyType)) return *key;
  return CreateWorkKey(domain, keyType);
}

workKey VokCrypt::CreateWorkKey(const std::string& domain, int keyType) {
  // The store is written whole: one whose keys do not all read back would go out with its
  // damage for good, beside a new key that hides it.
  RequireWholeStore(/*decrypt=*/true);
  auto existing = ksIns_->LoadAll();
  // A new component set is only safe while no work key depends on the current one.
  if (existing->empty() && !components_->NoneExists()) {
    try {
      components_->Read();
    } catch (const Error&) {
      components_->Write(
          GenerateComponentSet(components_->paths().size(), components_->component_len()));
    }
  } else if (existing->empty()) {
    components_->Write(
        GenerateComponentSet(components_->paths().size(), components_->component_len()));
  }
  int iterations = IterationCount();
  RootKey rootKey = BuildRootKey(components_->Read(), iterations);
  workKey key{NewUuidV4(),
              domain,
              keyType,
              NowMillis(),
              true,
              EncryptWithRootKey(HexEncode(RandomOrThrow(kWorkKeyBytes)), rootKey, iterations)};
  try {
    ksIns_->Apply(key);
    ksIns_->WriteFile();
  } catch (...) {
    // Never hand out a key that is not on disk.
    try {
      ksIns_->Load();
    } catch (const Error&) {
    }
    throw;
  }
  return key;
}

std::string VokCrypt::encryptByRootKey(std::string_view plainText) {
  rkUpdater_->Rotate();
  int iterations = IterationCount();
  return EncryptWithRootKey(plainText, BuildRootKey(components_->Read(), iterations), iterations);
}

std::string VokCrypt::EncryptWithRootKey(std::string_view plainText, const RootKey& rootKey,
                                         long long iterations) const {
  if (keyConfig_.NumberOr("crypt_aes_cbc_iv_length", kDefaultIvLength) != kDefaultIvLength) {
    throw Error("crypt_aes_cbc_iv_length must be 16");
  }
  std::string iv = RandomOrThrow(kDefaultIvLength);
  std::string cipher = AesCbcEncrypt(rootKey.key, iv, pkcs5Padding(plainText));
  return formatEnc({kAlgorithm, HexEncode(cipher, true), std::to_string(rootKey.generation_time),
                    std::to_string(iterations), iv});
}

std::string VokCrypt::decryptByRootKey(std::string_view cipherText) {
  std::string plain = DecryptByRootKeyNoRotate(cipherText);
  rkUpdater_->Rotate();
  return plain;
}

namespace {

// The parts of a work key protected by the root key, read without deriving any key.
struct RootKeyEnvelope {
  int iterations = 0;
  std::string cipher;
  std::string iv;
};

RootKeyEnvelope ReadRootKeyEnvelope(std::string_view cipherText) {
  auto fields = parseEnc(cipherText);
  if (!fields || FieldCount(*fields) < kRootKeyFields) throw InvalidText();
  const auto& f = *fields;
  auto iterations = ParseIterations(f[3]);
  if (!iterations) throw Error("get iterCount failed, err:" + NumberError(f[3]));
  // The generation time is checked for form only; the current root key is always used.
  if (!ParseDecimal(f[2])) throw Error("get rootKeyTimestamp failed, err:" + NumberError(f[2]));
  auto cipher = HexDecode(f[1]);
  if (!cipher) throw Error("get cipherText failed, err:invalid hexadecimal text");
  return {*iterations, std::move(*cipher), f[4]};
}

}  // namespace

std::string VokCrypt::DecryptByRootKeyNoRotate(std::string_view cipherText) const {
  RootKeyEnvelope envelope = ReadRootKeyEnvelope(cipherText);
  RootKey rootKey = BuildRootKey(components_->Read(), envelope.iterations);
  return AesCbcDecrypt(rootKey.key, envelope.iv, envelope.cipher);
}

void VokCrypt::RequireWholeStore(bool decrypt) const {
  const auto damaged = [&](const std::string& what) {
    return Error("key store " + ksIns_->keystoreFile().string() + " is damaged (" + what +
                 "); it is left as it is: restore it, or remove the key material to start "
                 "afresh and store the secrets again");
  };
  auto keys = ksIns_->LoadAll();
  if (!keys) throw damaged("a work key has unreadable attributes");
  std::vector<RootKeyEnvelope> envelopes;
  for (const auto& key : *keys) {
    try {
      envelopes.push_back(ReadRootKeyEnvelope(key.value));
      const auto& envelope = envelopes.back();
      if (envelope.cipher.empty() || envelope.cipher.size() % kAesBlockSize != 0 ||
          envelope.iv.size() != kAesBlockSize) {
        throw InvalidText();
      }
    } catch (const Error& e) {
      throw damaged("work key " + key.id + ": " + e.what());
    }
  }
  if (!decrypt || envelopes.empty()) return;
  std::vector<rootKeyComponents> components;
  try {
    components = components_->Read();
  } catch (const MissingComponentError&) {
    // Without the root key nothing can be checked; the first use reports the component.
    return;
  }
  // The root key of each iteration count is derived once, however many keys share it.
  std::map<int, RootKey> rootKeys;
  for (size_t i = 0; i < envelopes.size(); ++i) {
    auto [rootKey, fresh] = rootKeys.try_emplace(envelopes[i].iterations);
    if (fresh) rootKey->second = BuildRootKey(components, envelopes[i].iterations);
    try {
      AesCbcDecrypt(rootKey->second.key, envelopes[i].iv, envelopes[i].cipher);
    } catch (const Error& e) {
      throw damaged("work key " + (*keys)[i].id + ": " + e.what());
    }
  }
}

}  // namespace vok
