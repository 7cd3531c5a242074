// The text forms of vok: cipher texts as the settings file holds them, and the Base64,
// hexadecimal and decimal pieces inside them. The first byte chooses:
//   'd'  the rest is a cipher text, decrypted as start-up decrypts a stored secret;
//   'r'  the rest is a work key's protected value, decrypted with the root key;
//   'f'  the rest is the fields of a cipher text (split at ';'), put together with the id of
//        a real work key, so that decryption goes past the key lookup;
//   else the rest goes through the envelope and encoding readers, which must read back what
//        they write.
// Key material lives in a folder of its own, made on first use.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fuzz_target.h"
#include "vok/encoding.h"
#include "vok/envelope.h"
#include "vok/error.h"
#include "vok/vok_crypt.h"

namespace {

namespace fs = std::filesystem;

// The iteration count the set-up uses; counts read from a fuzzed text above kCheapIterations
// are replaced, as deriving a key that often takes seconds by design (the count a cipher
// text may name is bounded by the largest count a key-manager file may set).
constexpr long long kCheapIterations = 1000;

struct KeyMaterial {
  std::unique_ptr<vok::VokCrypt> crypt;
  std::string keyId;
};

KeyMaterial& keyMaterial() {
  static KeyMaterial material = [] {
    std::string folder = (fs::temp_directory_path() / "plyx-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    static const std::string remove = folder;
    std::atexit([] { fs::remove_all(remove); });
    const fs::path work = fs::path(folder) / ".vok";
    fs::create_directories(work / "config");
    std::ofstream(work / "config" / "key_manager.json")
        << R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3", "keystore": "rkc/keystore.xml",)"
        << R"( "crypt_keygen_iteration_count": )" << kCheapIterations << "}";
    KeyMaterial made{vok::InitVokCrypt(work, work / "config" / "key_manager.json"), ""};
    const auto fields = vok::parseEnc(made.crypt->Encrypt("secret"));
    made.keyId = fields->at(6);
    return made;
  }();
  return material;
}

// The fields of an envelope without the empty piece after its final ";".
std::optional<std::vector<std::string>> fieldsOf(std::string_view text) {
  auto fields = vok::parseEnc(text);
  if (fields && !fields->empty() && fields->back().empty()) fields->pop_back();
  return fields;
}

std::string decrypted(const std::string& cipherText, bool byRootKey) {
  std::string text = cipherText;
  if (auto fields = fieldsOf(cipherText); fields && fields->size() > 3) {
    const auto count = vok::ParseDecimal((*fields)[3]);
    if (count && *count > kCheapIterations) {
      (*fields)[3] = std::to_string(kCheapIterations);
      text = vok::formatEnc(*fields);
    }
  }
  try {
    auto& crypt = *keyMaterial().crypt;
    return byRootKey ? crypt.decryptByRootKey(text) : crypt.Decrypt(text);
  } catch (const vok::Error&) {
    return {};
  }
}

void readsBack(std::string_view text) {
  if (const auto bytes = vok::Base64RawDecode(text)) {
    plyx::fuzz::require(vok::Base64RawDecode(vok::Base64RawEncode(*bytes)) == bytes,
                        "Base64 reads back what it writes");
  }
  if (const auto bytes = vok::HexDecode(text)) {
    plyx::fuzz::require(vok::HexDecode(vok::HexEncode(*bytes, text.size() % 2 == 0)) == bytes,
                        "hexadecimal reads back what it writes");
  }
  if (const auto number = vok::ParseDecimal(text)) {
    plyx::fuzz::require(vok::ParseDecimal(std::to_string(*number)) == number,
                        "a decimal number reads back what it writes");
  }
  if (const auto fields = fieldsOf(text)) {
    plyx::fuzz::require(fieldsOf(vok::formatEnc(*fields)) == fields,
                        "an envelope reads back with its fields");
  }
}

}  // namespace

PLYX_FUZZ_TARGET(cipher_text)(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = plyx::fuzz::textOf(data + 1, size - 1);
  switch (data[0]) {
    case 'd':
      decrypted(std::string(text), false);
      break;
    case 'r':
      decrypted(std::string(text), true);
      break;
    case 'f': {
      auto fields = plyx::fuzz::piecesOf(text, ';');
      fields.resize(7);
      fields[6] = keyMaterial().keyId;
      decrypted(vok::formatEnc(fields), false);
      break;
    }
    default:
      readsBack(text);
  }
  return 0;
}
