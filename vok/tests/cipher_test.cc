// Padding, strict unpadding and the cipher's answers to wrong keys and malformed data.
#include <gtest/gtest.h>

#include "test_support.h"
#include "vok/crypto.h"

namespace vok::testing {
namespace {

TEST(CipherTest, PaddingAddsOneToSixteenBytes) {
  for (size_t len : {0u, 1u, 15u, 16u, 17u, 31u}) {
    std::string padded = pkcs5Padding(std::string(len, 'x'));
    // n is the pad length: 0 or 16 bytes get 16 bytes of value 16, and 17 bytes get 15 bytes of
    // value 15.
    size_t n = 16 - len % 16;
    EXPECT_EQ(padded, std::string(len, 'x') + std::string(n, static_cast<char>(n))) << len;
    EXPECT_EQ(pkcs5Unpadding(padded), std::string(len, 'x')) << len;
  }
}

TEST(CipherTest, UnpaddingRejectsEveryBadPadding) {
  // Each input breaks a different rule: it is empty, has a zero pad byte, has a pad byte 0x11
  // above the block size, has pad bytes that disagree, or has a pad longer than the data.
  const std::string bad[] = {
      "",
      std::string(15, 'a') + '\x00',
      std::string(15, 'a') + '\x11',
      std::string(14, 'a') + "\x01\x02",
      std::string(4, '\x05'),  // pad value longer than the data
  };
  for (const auto& data : bad) EXPECT_FALSE(pkcs5Unpadding(data)) << Hex(data);
}

TEST(CipherTest, MatchesOpenSslAndRejectsWrongKeyOrMalformedData) {
  std::string key(16, 'k'), iv(16, 'i');
  std::string cipher = AesCbcEncrypt(key, iv, pkcs5Padding("sixteen byte txt"));
  EXPECT_EQ(cipher, Aes(true, key, iv, "sixteen byte txt"));
  // Sixteen plaintext bytes gain a whole padding block, so the cipher text is two blocks long.
  EXPECT_EQ(cipher.size(), 32u);
  EXPECT_EQ(AesCbcDecrypt(key, iv, cipher), "sixteen byte txt");

  struct Case {
    std::string name, key, iv, cipher;
  };
  const Case cases[] = {
      {"wrong key", std::string(16, 'w'), iv, cipher},
      {"short vector", key, std::string(8, 'i'), cipher},
      {"partial block", key, iv, cipher.substr(0, 20)},
      {"empty", key, iv, ""},
  };
  // Every failure must give the same message, so a wrong key cannot be told apart from malformed
  // data.
  for (const auto& c : cases) {
    try {
      AesCbcDecrypt(c.key, c.iv, c.cipher);
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "invalid encrypt text") << c.name;
    }
  }
}

TEST(CipherTest, SameSecretTwiceGivesDifferentTextsBothDecrypting) {
  TempHome t;
  auto vok = t.Open();
  std::string a = vok->Encrypt("secret"), b = vok->Encrypt("secret");
  // A random salt and IV make two encryptions of one secret differ, yet both must decrypt.
  EXPECT_NE(a, b);
  EXPECT_EQ(vok->Decrypt(a), "secret");
  EXPECT_EQ(vok->Decrypt(b), "secret");
  EXPECT_EQ(vok->Decrypt(vok->Encrypt("")), "");
  EXPECT_GT(a.size(), 40u);
}

TEST(CipherTest, UuidForm) {
  EXPECT_TRUE(IsUuidForm(NewUuidV4()));
  // Each id breaks the UUID form in one way: it is empty, one digit short, a quoted string, has a
  // non-hex digit, or lacks a hyphen.
  for (const char* id :
       {"", "3f2c1a9e-7b4d-4c2a-9e1f-0123456789a", "' or '1'='1",
        "3f2c1a9e-7b4d-4c2a-9e1f-0123456789ag", "3f2c1a9e07b4d-4c2a-9e1f-0123456789ab"}) {
    EXPECT_FALSE(IsUuidForm(id)) << id;
  }
}

}  // namespace
}  // namespace vok::testing
