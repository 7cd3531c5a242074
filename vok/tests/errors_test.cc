// Bad cipher texts and damaged key material: the described messages, never a crash, and
// nothing already stored is changed.
#include <gtest/gtest.h>

#include "test_support.h"
#include "vok/envelope.h"

namespace vok::testing {
namespace {

// Returns the message of a thrown Error, or a marker when nothing was thrown. Exceptions of any
// other type propagate and fail the test.
std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Error& e) {
    return e.what();
  }
  return "<no error>";
}

class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vok_ = t_.Open();
    text_ = vok_->Encrypt("secret");
    fields_ = *parseEnc(text_);
    fields_.pop_back();
    // Field 6 is the work key id that Decrypt looks up.
    keyValue_ = vok_->keyStore().GetKeyById(fields_[6])->value;
  }
  // Rebuilds the cipher text with one field replaced, so each case breaks exactly one part.
  std::string With(size_t index, const std::string& value) const {
    auto f = fields_;
    f[index] = value;
    return Envelope(f);
  }
  TempHome t_;
  std::unique_ptr<VokCrypt> vok_;
  std::string text_, keyValue_;
  std::vector<std::string> fields_;
};

TEST_F(ErrorsTest, DecryptRejectsBadCipherTexts) {
  std::string unknown = "00000000-0000-4000-8000-000000000000";
  // The root-key value has fewer than seven fields. The quoted id fails the UUID-form check before
  // any lookup. The unknown id passes that check but is still absent after the reload. A five-byte
  // IV is refused by the cipher.
  const std::pair<std::string, std::string> cases[] = {
      {"not base64!", "invalid encrypt text"},
      {"http://plain.proxy:8080", "invalid encrypt text"},
      {Base64("vok_crypX\x01"
              "41;"),
       "invalid encrypt text"},
      {keyValue_, "invalid encrypt text"},  // root-key form: too few fields
      {Envelope({"AES_CBC", "00", "", "1", "iv", "salt"}), "invalid encrypt text"},
      {With(6, "' or '1'='1"), "can not find key id(' or '1'='1)"},
      {With(6, unknown), "can not find key id(" + unknown + ")"},
      {With(3, "x"), "invalid number \"x\""},
      {With(1, "ZZ"), "invalid hexadecimal text"},
      {With(4, "short"), "invalid encrypt text"},
  };
  auto before = Snapshot(t_.work());
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(ErrorOf([&] { vok_->Decrypt(text); }), message) << text;
  }
  // The snapshots show that no rejected text writes to the work directory, not even through the
  // reload for an unknown id.
  EXPECT_EQ(Snapshot(t_.work()), before);
}

TEST_F(ErrorsTest, DecryptByRootKeyMessages) {
  auto f = *parseEnc(keyValue_);
  f.pop_back();
  auto with = [&](size_t i, const std::string& v) {
    auto g = f;
    g[i] = v;
    return Envelope(g);
  };
  const std::pair<std::string, std::string> cases[] = {
      {"garbage", "invalid encrypt text"},
      {with(3, "n"), "get iterCount failed, err:invalid number \"n\""},
      {with(2, "t"), "get rootKeyTimestamp failed, err:invalid number \"t\""},
      {with(1, "QQ"), "get cipherText failed, err:invalid hexadecimal text"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(ErrorOf([&] { vok_->decryptByRootKey(text); }), message);
  }
  // A work key is 128 random bytes in hex, so its plaintext is 256 characters.
  EXPECT_EQ(vok_->decryptByRootKey(keyValue_).size(), 256u);
}

TEST_F(ErrorsTest, DamagedComponentFailsWithoutChangingAnything) {
  std::string file = Slurp(t_.component(3));
  // The damaged versions are a truncated file, an empty file and text that is not Base64.
  const std::string damaged[] = {file.substr(0, file.size() / 2), "", "@@@"};
  for (const auto& content : damaged) {
    Spit(t_.component(3), content);
    auto before = Snapshot(t_.work());
    EXPECT_NE(ErrorOf([&] { vok_->Decrypt(text_); }), "<no error>");
    // The other domain has no key yet, so key creation is reached. Because work keys exist the
    // damaged set is not regenerated, and the failure comes back wrapped as "encrypt fail".
    EXPECT_EQ(ErrorOf([&] { vok_->Encrypt("x"); }), "encrypt fail");
    EXPECT_EQ(ErrorOf([&] { vok_->Encrypt("x", "other-domain"); }), "encrypt fail");
    EXPECT_EQ(Snapshot(t_.work()), before);
  }
}

TEST_F(ErrorsTest, MissingComponentWithWorkKeysFailsAndChangesNothing) {
  fs::remove(t_.component(2));
  auto before = Snapshot(t_.work());
  std::string expected = "root key component file " + t_.component(2).string() + " is missing";
  EXPECT_EQ(ErrorOf([&] { vok_->Decrypt(text_); }), expected);
  EXPECT_EQ(ErrorOf([&] { vok_->Encrypt("x"); }), expected);
  // Encrypt rethrows MissingComponentError unwrapped, so even key creation through a fresh object
  // names the missing file.
  EXPECT_EQ(ErrorOf([&] { t_.Open()->Encrypt("x", "other-domain"); }), expected);
  EXPECT_EQ(Snapshot(t_.work()), before);
}

TEST(PartialSetTest, ReplacedWhileNoWorkKeyDependsOnIt) {
  TempHome t;
  auto vok = t.Open();
  // This leaves a component set that Read cannot use. With no work key depending on it, key
  // creation writes a whole new set, which the last two checks confirm.
  Spit(t.component(1), ComponentFile("00", 1));
  std::string text = vok->Encrypt("pw");
  EXPECT_EQ(vok->Decrypt(text), "pw");
  EXPECT_NE(Slurp(t.component(1)), ComponentFile("00", 1));
  EXPECT_TRUE(fs::exists(t.component(3)));
}

}  // namespace
}  // namespace vok::testing
