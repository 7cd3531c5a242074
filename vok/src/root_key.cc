/*
 * Stores root key components as Base64 files, each holding a header, a hex value and a millisecond
 * timestamp, and derives the root key from a set of them. BuildRootKey XORs every component except
 * the last into one hex string, then runs PBKDF2-HMAC-SHA1 with the last component as salt. The
 * result carries the first component's timestamp as its generation time. RootKeyComponentFiles
 * reads under a shared lock and writes under an exclusive one, so within one object a Read never
 * overlaps a Write.
 */
#include "vok/root_key.h"

#include <mutex>

#include "vok/crypto.h"
#include "vok/encoding.h"
#include "vok/error.h"
#include "vok/file_util.h"

namespace vok {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kComponentHeader = "vok_rkc\x01";
constexpr size_t kRootKeyHeaderSize = 8;

}  // namespace

std::string EncodeComponentFile(const rootKeyComponents& component) {
  std::string payload(kComponentHeader);
  payload += component.value + ";" + std::to_string(component.timestamp);
  return Base64RawEncode(payload);
}

std::optional<rootKeyComponents> DecodeComponentFile(std::string_view file_text) {
  auto payload = Base64RawDecode(file_text);
  // Input too short to hold the header is rejected; the header bytes themselves are skipped by
  // length.
  if (!payload || payload->size() < kRootKeyHeaderSize) return std::nullopt;
  std::string_view rest = std::string_view(*payload).substr(kRootKeyHeaderSize);
  size_t first = rest.find(';');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view second = rest.substr(first + 1);
  // Only the text between the first and second ';' must parse as a decimal, and anything after a
  // second ';' is ignored. For example, a payload of header plus "AB12;1700" gives value "AB12"
  // and timestamp 1700.
  auto timestamp = ParseDecimal(second.substr(0, second.find(';')));
  if (!timestamp) return std::nullopt;
  return rootKeyComponents{std::string(rest.substr(0, first)), *timestamp};
}

RootKey BuildRootKey(const std::vector<rootKeyComponents>& components, int iterations) {
  if (components.size() < 2) throw Error("root key needs at least two components");
  // With three components the loop runs once, for i = 1, so c1 XOR c2 becomes the password and c3
  // the salt. With two components it does not run, and c1 is used as stored.
  std::string combination = components.front().value;
  // All but the last component are folded by exclusive-or; the last one salts the derivation.
  for (size_t i = 1; i + 1 < components.size(); ++i) {
    auto left = HexDecode(combination);
    auto right = HexDecode(components[i].value);
    if (!left || !right) throw Error("root key component is not hexadecimal");
    // The XOR covers only the current combination's length, so a longer component is cut to it,
    // while a shorter one is refused.
    if (right->size() < left->size()) throw Error("root key component is too short");
    for (size_t j = 0; j < left->size(); ++j) (*left)[j] ^= (*right)[j];
    combination = HexEncode(*left, /*upper=*/true);
  }
  // The iteration count comes from the caller, so the same components give a different key for
  // each count.
  return RootKey{Pbkdf2HmacSha1(combination, components.back().value, iterations),
                 components.front().timestamp};
}

std::vector<rootKeyComponents> GenerateComponentSet(size_t count, size_t length) {
  long long now = NowMillis();
  std::vector<rootKeyComponents> set;
  for (size_t i = 0; i < count; ++i) {
    auto bytes = GenRandomBytes(length);
    if (!bytes) throw Error("random source failed");
    // Every component in a set shares the one timestamp taken before the loop.
    set.push_back({HexEncode(*bytes), now});
  }
  return set;
}

// Components come back in the order of paths_. A missing file throws MissingComponentError, which
// callers can tell apart from the plain Error thrown for malformed files.
std::vector<rootKeyComponents> RootKeyComponentFiles::Read() const {
  std::shared_lock lock(rkcLock_);
  std::vector<rootKeyComponents> set;
  for (const auto& path : paths_) {
    if (!PathExists(path)) {
      throw MissingComponentError("root key component file " + path.string() + " is missing");
    }
    auto component = DecodeComponentFile(ReadWholeFile(path));
    if (!component) throw Error("root key component file " + path.string() + " is malformed");
    if (component->value.empty() || !HexDecode(component->value)) {
      throw Error("root key component file " + path.string() + " is not hexadecimal");
    }
    set.push_back(std::move(*component));
  }
  return set;
}

// True only when not one component file exists; an empty paths_ also gives true.
bool RootKeyComponentFiles::NoneExists() const {
  for (const auto& path : paths_) {
    if (PathExists(path)) return false;
  }
  return true;
}

void RootKeyComponentFiles::Write(const std::vector<rootKeyComponents>& components) {
  std::unique_lock lock(rkcLock_);
  // Stops at the shorter of the two lists, so extra components are dropped and extra paths keep
  // their files. Each file is replaced atomically, but the set as a whole is not.
  for (size_t i = 0; i < paths_.size() && i < components.size(); ++i) {
    MakeDir(paths_[i].parent_path());
    WriteFileAtomic(paths_[i], EncodeComponentFile(components[i]));
  }
}

}  // namespace vok
