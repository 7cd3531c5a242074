// Set-up from the key-manager file: failures, path rules and settings taken from the file.
#include <gtest/gtest.h>

#include "test_support.h"
#include "vok/envelope.h"

namespace vok::testing {
namespace {

// Checks set-up from the key-manager file. Malformed or incomplete files and a store that is not
// XML fail with fixed message prefixes and are left untouched. A relative store path resolves
// against the config folder, the iteration count inside a cipher text wins over the configured
// one, and bad crypto settings surface only when Encrypt runs. OpenError returns the message of a
// failed Open, or an empty string when set-up succeeds, and an empty string fails every prefix
// check.
std::string OpenError(const TempHome& t) {
  try {
    t.Open();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(SetupTest, BadKeyManagerFilesFailSetUp) {
  struct Case {
    std::string file;
    std::string message_prefix;
    bool printed;
  };
  // One component path is too few. Invalid JSON and a top-level array are parse failures that are
  // also printed to stdout. A non-string store, missing components and a non-numeric period each
  // give their own prefix.
  const Case cases[] = {
      {R"({"root_key_components": "rkc/rkc1"})", "rkc path less than 2.", false},
      {"not json", "file parse failed, file err:", true},
      {"[1, 2]", "file parse failed, file err:", true},
      {R"({"root_key_components": "a;b", "keystore": 5})", "init keystore fail, cause:", false},
      {R"({"keystore": "k.xml"})", "root_key_components", false},
      {R"({"root_key_components": "a;b", "root_key_update_period_secs": "soon"})", "key manager",
       false},
  };
  for (const auto& c : cases) {
    TempHome t;
    Spit(t.managerFile(), c.file);
    ::testing::internal::CaptureStdout();
    std::string message = OpenError(t);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(message.rfind(c.message_prefix, 0), 0u) << c.file << " -> " << message;
    EXPECT_EQ(out.rfind("file parse failed, file err:", 0) == 0, c.printed) << out;
    // Set-up never rewrites a manager file it rejects.
    EXPECT_EQ(Slurp(t.managerFile()), c.file);
  }
}

TEST(SetupTest, KeyStoreThatIsNotXmlFailsAndIsKept) {
  TempHome t;
  t.Open();
  Spit(t.storeFile(), "this is <<< not xml");
  EXPECT_EQ(OpenError(t).rfind("init keystore fail, cause:", 0), 0u);
  // A store that is not XML is kept byte for byte rather than replaced.
  EXPECT_EQ(Slurp(t.storeFile()), "this is <<< not xml");
}

TEST(SetupTest, KeyStorePathResolution) {
  TempHome t;
  fs::path absolute = t.home() / "elsewhere" / "abs.xml";
  const std::pair<std::string, fs::path> cases[] = {
      {"ks.xml", t.work() / "config" / "ks.xml"},
      {absolute.string(), absolute},
  };
  for (const auto& [value, expected] : cases) {
    Spit(t.managerFile(),
         R"({"root_key_components": "rkc/rkc1;rkc/rkc2", "keystore": ")" + value + "\"}");
    EXPECT_EQ(t.Open()->keyStore().keystoreFile(), expected);
    // Set-up creates the store at the resolved path.
    EXPECT_TRUE(fs::exists(expected)) << expected;
  }
}

TEST(SetupTest, IterationCountComesFromFileAndCipherText) {
  TempHome t;
  Spit(
      t.managerFile(),
      R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3", "crypt_keygen_iteration_count": 1000.9})");
  std::string text = t.Open()->Encrypt("pw");
  // The fractional count is truncated to 1000 and written into the fourth field of the cipher
  // text.
  EXPECT_EQ(parseEnc(text)->at(3), "1000");
  Spit(
      t.managerFile(),
      R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3", "crypt_keygen_iteration_count": 2000})");
  // Decrypt uses the count stored in the cipher text, so the configured 2000 does not matter.
  EXPECT_EQ(t.Open()->Decrypt(text), "pw");
}

TEST(SetupTest, UnusableSettingsFailEncryption) {
  for (const char* extra :
       {R"("crypt_keygen_iteration_count": "many")", R"("crypt_aes_cbc_salt_length": 4)",
        R"("crypt_aes_cbc_iv_length": 12)"}) {
    TempHome t;
    Spit(t.managerFile(),
         std::string(R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3", )") + extra + "}");
    try {
      t.Open()->Encrypt("pw");
      ADD_FAILURE() << extra;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "encrypt fail") << extra;
    }
  }
}

}  // namespace
}  // namespace vok::testing
