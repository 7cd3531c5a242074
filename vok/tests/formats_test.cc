// File and cipher text formats, checked against bytes the tests build with OpenSSL directly.
#include <gtest/gtest.h>

#include <regex>

#include "test_support.h"
#include "vok/crypto.h"
#include "vok/envelope.h"
#include "vok/root_key.h"

namespace vok::testing {
namespace {

// Rebuilds the library's file and cipher-text formats from raw bytes with the OpenSSL helpers,
// then compares them in both directions. An envelope is Base64 of a ten-byte header followed by
// hex-encoded fields, each ended by ";". A component file is Base64 of an eight-byte header, the
// component text, ";" and a timestamp. The root key comes from PBKDF2 over the components, the
// work key is stored AES-encrypted under it, and each secret is encrypted with a key that PBKDF2
// derives from the work key's text. The hand-built home and the hand-decrypted library output must
// agree with the library byte for byte.
constexpr char kC1[] = "00112233445566778899aabbccddeeff";
constexpr char kC2[] = "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f";
constexpr char kC3[] = "0123456789abcdef0123456789abcdef";
// Used as the generation time of hand-made components; BuildRootKey reports the first component's
// timestamp as the key's generation time.
constexpr long long kStamp = 1714000000000;
// The last field of a secret's envelope carries this id, which tells Decrypt which work key to
// look up.
constexpr char kWorkKeyId[] = "3f2c1a9e-7b4d-4c2a-9e1f-0123456789ab";

// Splits an envelope by hand: header check, then hex pieces separated by ";".
std::vector<std::string> OpenEnvelope(const std::string& text) {
  // The payload must start with "vok_crypt" plus the byte 0x01, ten bytes in all, before the
  // fields are split.
  std::string payload = Unbase64(text);
  EXPECT_EQ(payload.substr(0, 10), std::string("vok_crypt") + '\x01');
  std::vector<std::string> fields;
  std::stringstream rest(payload.substr(10));
  // getline yields no piece after the final ";", so a five-field envelope gives five entries here,
  // unlike parseEnc.
  for (std::string piece; std::getline(rest, piece, ';');) fields.push_back(Unhex(piece));
  return fields;
}

// Mirrors the three-component derivation. The first two components are XORed byte by byte, the
// upper-case hex of the result is the password, and the third component's hex text, not its bytes,
// is the salt.
std::string RootKeyOfDefaultSet(const std::string& c1, const std::string& c2, const std::string& c3,
                                int iterations) {
  std::string a = Unhex(c1), b = Unhex(c2);
  // Assumes b is at least as long as a; both are 16 bytes for 32-digit components.
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return Pbkdf2(Hex(a, /*upper=*/true), c3, iterations);
}

TEST(FormatsTest, FreshHomeGetsDefaultFilesOwnerOnly) {
  TempHome t;
  t.Open();
  // The default manager file is checked exactly: tab indentation, a rotation period of 60 and no
  // trailing newline.
  EXPECT_EQ(Slurp(t.managerFile()),
            "{\n\t\"root_key_components\": \"rkc/rkc1;rkc/rkc2;rkc/rkc3\",\n\t\"keystore\": "
            "\"rkc/keystore.xml\",\n\t\"root_key_update\": false,\n\t"
            "\"root_key_update_period_secs\": 60\n}");
  EXPECT_EQ(Slurp(t.storeFile()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keystore />\n");
  // Set-up alone writes no root key components.
  EXPECT_FALSE(fs::exists(t.component(1)));
  for (const auto& folder :
       {t.work(), t.work() / "config", t.work() / "config" / "rkc", t.work() / "rkc"}) {
    EXPECT_EQ(Mode(folder), 0700u) << folder;
  }
  EXPECT_EQ(Mode(t.managerFile()), 0600u);
  EXPECT_EQ(Mode(t.storeFile()), 0600u);
  // The key store's lock is named by the SHA-256 of the store's path.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  t.Open()->Encrypt("pw");
  // The lock file appears in the work folder once an Encrypt has run.
  EXPECT_TRUE(fs::exists(t.work() / (Sha256Hex(t.storeFile().string()) + ".plock")));
}

TEST(FormatsTest, EnvelopeAndComponentEncodingsAreExact) {
  // The fields cover a plain name, text that looks like hex, an empty field, a number, and raw
  // bytes that include a zero byte.
  std::vector<std::string> fields = {"AES_CBC", "0AFF", "", "50000", std::string("\x00\x01", 2)};
  std::string text = formatEnc(fields);
  EXPECT_EQ(text, Envelope(fields));
  // Every envelope begins with the same header bytes, so its Base64 begins with the same seven
  // characters.
  EXPECT_EQ(text.substr(0, 7), "dm9rX2N");
  // The fields follow the ten-byte header in lower-case hex. "AES_CBC" is seven bytes, so fourteen
  // digits plus ";" fill the fifteen characters checked.
  EXPECT_EQ(Unbase64(text).substr(10, 15), "4145535f434243;");
  auto parsed = parseEnc(text);
  ASSERT_TRUE(parsed);
  fields.push_back("");  // the piece after the final ";"
  EXPECT_EQ(*parsed, fields);

  // EncodeComponentFile must produce the unpadded Base64 of header, value, ";" and timestamp.
  EXPECT_EQ(EncodeComponentFile({kC1, kStamp}), ComponentFile(kC1, kStamp));
}

TEST(FormatsTest, ComponentFileDecoding) {
  struct Case {
    std::string name;
    std::string file;
    std::optional<std::string> value;
  };
  // The decoder skips the first eight decoded bytes without comparing them. It needs ";" followed
  // by a number, and it rejects padded Base64 and input shorter than the header.
  const Case cases[] = {
      {"valid", ComponentFile(kC1, kStamp), kC1},
      {"header not examined", Base64(std::string("XXXXXXXX") + kC1 + ";5"), kC1},
      {"no timestamp", Base64(std::string("vok_rkc\x01") + kC1), std::nullopt},
      {"timestamp not a number", Base64(std::string("vok_rkc\x01") + kC1 + ";abc"), std::nullopt},
      {"shorter than header", Base64("vok_rk"), std::nullopt},
      {"not base64", "@@@@", std::nullopt},
      {"padded base64", Base64(std::string("vok_rkc\x01") + "ab;1") + "=", std::nullopt},
  };
  for (const auto& c : cases) {
    auto decoded = DecodeComponentFile(c.file);
    ASSERT_EQ(decoded.has_value(), c.value.has_value()) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->value, *c.value) << c.name;
    }
  }
}

TEST(FormatsTest, RootKeyDerivation) {
  // The expected password for the three-component case, computed the same way as
  // RootKeyOfDefaultSet.
  std::string xored = Unhex(kC1), other = Unhex(kC2);
  for (size_t i = 0; i < xored.size(); ++i) xored[i] ^= other[i];
  struct Case {
    std::vector<rootKeyComponents> set;
    std::string password;
    std::string salt;
  };
  // In both cases the salt is the last component's hex text. The generation time comes from the
  // first component, while the others carry 1 and 2.
  const Case cases[] = {
      {{{kC1, kStamp}, {kC2, 1}, {kC3, 2}}, Hex(xored, true), kC3},
      // Two components: the first one's own lower-case text is the password.
      {{{kC1, kStamp}, {kC3, 2}}, kC1, kC3},
  };
  for (const auto& c : cases) {
    RootKey key = BuildRootKey(c.set, 1000);
    EXPECT_EQ(key.key, Pbkdf2(c.password, c.salt, 1000));
    // kStamp belongs only to the first component, so this shows where generation_time is taken
    // from.
    EXPECT_EQ(key.generation_time, kStamp);
  }
  // A component of a different length, a non-hex component, and a set with only one component all
  // throw Error.
  EXPECT_THROW(BuildRootKey({{kC1, 1}, {"0011", 1}, {kC3, 1}}, 1000), Error);
  EXPECT_THROW(BuildRootKey({{kC1, 1}, {"zz", 1}, {kC3, 1}}, 1000), Error);
  EXPECT_THROW(BuildRootKey({{kC1, 1}}, 1000), Error);
}

TEST(FormatsTest, HandBuiltInstallationDecrypts) {
  TempHome t;
  t.Open();
  for (int i = 1; i <= 3; ++i) {
    // Writes the three components that the first Open left absent, all with the same timestamp.
    Spit(t.component(i), ComponentFile(std::vector<std::string>{kC1, kC2, kC3}[i - 1], kStamp));
  }
  // 50000 is the iteration count the default manager file leads to, as the library's own work-key
  // envelope in LibraryOutputDecryptsByHand shows.
  std::string rootKey = RootKeyOfDefaultSet(kC1, kC2, kC3, 50000);
  // The work key is 256 characters of text. It only serves as the PBKDF2 password for secrets and
  // is never used directly as an AES key.
  std::string workPlain(256, 'a');
  std::string iv1(16, '\x11');
  // A work-key envelope has five fields: algorithm, upper-case hex of the cipher text (hex-encoded
  // once more by Envelope), the components' generation time, the iteration count and the IV.
  std::string value = Envelope({"AES_CBC", Hex(Aes(true, rootKey, iv1, workPlain), true),
                                std::to_string(kStamp), "50000", iv1});
  // The store layout the library reads: one domain, key type 0, and one active value whose text is
  // the work-key envelope.
  Spit(t.storeFile(),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keystore>\n"
       "  <domain name=\"VOK_CRYPT_DEFAULT_DOMAIN\">\n    <key type=\"0\">\n"
       "      <value id=\"" +
           std::string(kWorkKeyId) +
           "\" createTime=\"1714000000001\" "
           "active=\"true\">" +
           value + "</value>\n    </key>\n  </domain>\n</keystore>\n");
  std::string salt = "saltsalt", iv2(16, '\x22');
  // The per-secret AES key is PBKDF2 of the work key's text with an eight-byte salt.
  std::string cipher = Aes(true, Pbkdf2(workPlain, salt, 50000), iv2, "my-secret");
  // A secret's envelope has seven fields: its third field is empty, and the salt and the work-key
  // id come last.
  std::string text = Envelope({"AES_CBC", Hex(cipher, true), "", "50000", iv2, salt, kWorkKeyId});

  auto vok = t.Open();
  EXPECT_EQ(vok->Decrypt(text), "my-secret");
  // The existing active key is reused: the file keeps its bytes.
  std::string before = Slurp(t.storeFile());
  // Encrypting again uses the existing active work key instead of adding a new one.
  EXPECT_EQ(vok->Decrypt(vok->Encrypt("again")), "again");
  EXPECT_EQ(Slurp(t.storeFile()), before);
}

TEST(FormatsTest, LibraryOutputDecryptsByHand) {
  TempHome t;
  auto vok = t.Open();
  std::string text = vok->Encrypt("s3cret-value-of-some-length");
  EXPECT_EQ(text.substr(0, 7), "dm9rX2N");

  std::string store = Slurp(t.storeFile());
  std::smatch m;
  // Pins the whole store layout. It captures the key id, in UUID version-4 form, and the envelope
  // text of the work key.
  ASSERT_TRUE(std::regex_match(
      store, m,
      std::regex("<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<keystore>\n"
                 "  <domain name=\"VOK_CRYPT_DEFAULT_DOMAIN\">\n    <key type=\"0\">\n"
                 "      <value id=\"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                 "[0-9a-f]{12})\" createTime=\"[0-9]+\" active=\"true\">(dm9rX2N[A-Za-z0-9+/]+)"
                 "</value>\n    </key>\n  </domain>\n</keystore>\n")))
      << store;
  std::string id = m[1], value = m[2];

  std::vector<std::string> comps;
  long long stamp = -1;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Mode(t.component(i)), 0600u);
    std::string raw = Unbase64(Slurp(t.component(i)));
    ASSERT_EQ(raw.substr(0, 8), std::string("vok_rkc\x01"));
    size_t cut = raw.find(';');
    // The component text lies between the eight-byte header and the ";".
    comps.push_back(raw.substr(8, cut - 8));
    EXPECT_TRUE(std::regex_match(comps.back(), std::regex("[0-9a-f]{32}")));
    // All three components must carry one shared timestamp; each one is compared with the one
    // before it.
    if (i > 1) {
      EXPECT_EQ(std::stoll(raw.substr(cut + 1)), stamp);
    }
    stamp = std::stoll(raw.substr(cut + 1));
  }

  auto keyFields = OpenEnvelope(value);
  ASSERT_EQ(keyFields.size(), 5u);
  EXPECT_EQ(keyFields[0], "AES_CBC");
  // The work-key envelope records the components' timestamp in its third field.
  EXPECT_EQ(keyFields[2], std::to_string(stamp));
  EXPECT_EQ(keyFields[3], "50000");
  // Decrypts the work key with a root key rebuilt only from the component files on disk.
  std::string workPlain = Aes(false, RootKeyOfDefaultSet(comps[0], comps[1], comps[2], 50000),
                              keyFields[4], Unhex(keyFields[1]));
  // A work key generated by the library is 256 lower-case hex characters.
  EXPECT_TRUE(std::regex_match(workPlain, std::regex("[0-9a-f]{256}")));

  auto fields = OpenEnvelope(text);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0], "AES_CBC");
  // The 27-byte secret is padded to 32 bytes of cipher text, which gives 64 upper-case hex digits.
  EXPECT_TRUE(std::regex_match(fields[1], std::regex("([0-9A-F]{32}){2}")));
  EXPECT_EQ(fields[2], "");
  EXPECT_EQ(fields[3], "50000");
  // The IV is 16 bytes and the salt 8 bytes.
  EXPECT_EQ(fields[4].size(), 16u);
  EXPECT_EQ(fields[5].size(), 8u);
  // The secret names the work key by the same id the store holds.
  EXPECT_EQ(fields[6], id);
  EXPECT_EQ(Aes(false, Pbkdf2(workPlain, fields[5], 50000), fields[4], Unhex(fields[1])),
            "s3cret-value-of-some-length");
}

}  // namespace
}  // namespace vok::testing
