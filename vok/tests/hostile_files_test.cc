// Planted, damaged and loosely protected key material: set-up and the operations end with a
// message naming the file instead of hanging, orphaning secrets or leaving keys readable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "test_support.h"
#include "vok/envelope.h"
#include "vok/file_util.h"

namespace vok::testing {
namespace {

// Plants FIFOs, devices, oversized files, damaged or misnamed key material and loose permissions
// in a temporary home, then checks how set-up and the first operations react. Each case expects
// either an Error whose message names the file or the reason, or a repaired state. A read must not
// block, and set-up must not create a fresh store beside components that already protect a work
// key. SetupError and InstallWithSecret give the cases their two starting points: a home being
// opened, and a home whose store already holds a work key.
constexpr const char* kComponents = R"("root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3")";

// Returns the message of the Error that set-up throws, or "<no error>", so a search for the
// expected text fails readably when set-up succeeds.
std::string SetupError(const TempHome& t) {
  try {
    t.Open();
  } catch (const Error& e) {
    return e.what();
  }
  return "<no error>";
}

// A home whose key store already holds a work key, as after the first `config add -s`.
std::string InstallWithSecret(const TempHome& t) {
  // The temporary object is dropped at once; only the files it wrote matter.
  return t.Open()->Encrypt("secret");
}

TEST(HostileFilesTest, NonRegularOrHugeKeyFilesFailSetUpInsteadOfHanging) {
  struct Case {
    const char* name;
    std::function<void(const TempHome&)> plant;
    std::string expected;  // part of the message
  };
  const std::vector<Case> cases = {
      {"key store is a FIFO",
       [](const TempHome& t) {
         // Opening a FIFO for reading blocks until a writer appears, so this case would hang if
         // set-up opened the store before checking its type.
         fs::create_directories(t.storeFile().parent_path());
         ASSERT_EQ(::mkfifo(t.storeFile().c_str(), 0600), 0);
       },
       "not a regular file"},
      {"key store named as /dev/zero",
       [](const TempHome& t) {
         // An absolute store path is honoured, and the device is reported together with its path.
         Spit(t.managerFile(), std::string("{") + kComponents + R"(, "keystore": "/dev/zero"})");
       },
       "/dev/zero: not a regular file"},
      {"key-manager file is a FIFO",
       [](const TempHome& t) {
         fs::create_directories(t.managerFile().parent_path());
         ASSERT_EQ(::mkfifo(t.managerFile().c_str(), 0600), 0);
       },
       "not a regular file"},
      {"key store larger than its bound",
       [](const TempHome& t) {
         // The spaces alone reach kMaxKeyStoreBytes, so the tags push the file past the bound.
         Spit(t.storeFile(), "<keystore>" + std::string(kMaxKeyStoreBytes, ' ') + "</keystore>");
       },
       "larger than"},
  };
  for (const auto& c : cases) {
    TempHome t;
    c.plant(t);
    // gtest evaluates the streamed message only when the check fails, so the second SetupError
    // call runs only then.
    EXPECT_NE(SetupError(t).find(c.expected), std::string::npos) << c.name << ": " << SetupError(t);
  }
}

TEST(HostileFilesTest, ComponentNamedAsADeviceIsReportedByName) {
  TempHome t;
  InstallWithSecret(t);
  // The middle component path is a device. The store already holds a work key, so the components
  // are read.
  Spit(t.managerFile(), R"({"root_key_components": "rkc/rkc1;/dev/zero;rkc/rkc3",
                           "keystore": "rkc/keystore.xml"})");
  EXPECT_NE(SetupError(t).find("/dev/zero: not a regular file"), std::string::npos)
      << SetupError(t);
}

TEST(HostileFilesTest, IterationCountOutsideItsRangeIsRefusedWithTheReason) {
  // Tests INT_MAX, the value just above the allowed maximum, and the value just below the minimum
  // of 1000.
  for (const char* count : {"2147483647", "10000001", "999"}) {
    TempHome t;
    Spit(t.managerFile(),
         std::string("{") + kComponents + R"(, "crypt_keygen_iteration_count": )" + count + "}");
    try {
      // Set-up accepts the value. It is checked only when Encrypt derives keys, and the cause
      // names the setting, the value and the range.
      t.Open()->Encrypt("pw");
      ADD_FAILURE() << count;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "encrypt fail");
      EXPECT_NE(e.cause().find(std::string("crypt_keygen_iteration_count ") + count),
                std::string::npos)
          << e.cause();
      EXPECT_NE(e.cause().find("out of range (1000 to 10000000)"), std::string::npos) << e.cause();
    }
  }
}

TEST(HostileFilesTest, CipherTextWithAHugeIterationCountIsRejectedAtOnce) {
  TempHome t;
  auto vok = t.Open();
  // parseEnc returns an extra empty last field. Dropping it lets Envelope, which ends every field
  // with ";", rebuild the same number of fields.
  auto fields = *parseEnc(vok->Encrypt("pw"));
  fields.pop_back();
  // The fourth field is the iteration count. INT_MAX must be refused before any PBKDF2 work
  // starts.
  fields[3] = "2147483647";
  EXPECT_THROW(vok->Decrypt(Envelope(fields)), Error);
}

TEST(HostileFilesTest, MissingKeyStoreBesideExistingComponentsIsRefused) {
  struct Case {
    const char* name;
    std::string managerFile;
  };
  const std::vector<Case> cases = {
      {"flipped byte in the path",
       std::string("{") + kComponents + R"(, "keystore": "rkc/keystorf.xml"})"},
      {"key renamed", std::string("{") + kComponents + R"(, "keystorx": "rkc/keystore.xml"})"},
  };
  for (const auto& c : cases) {
    TempHome t;
    InstallWithSecret(t);
    Spit(t.managerFile(), c.managerFile);
    // Snapshot covers every regular file, so creating a store or touching a component fails the
    // equality check below.
    auto before = Snapshot(t.work());
    const std::string error = SetupError(t);
    EXPECT_NE(error.find("does not exist, but root key component"), std::string::npos)
        << c.name << ": " << error;
    EXPECT_EQ(Snapshot(t.work()), before) << c.name;
  }
}

TEST(HostileFilesTest, DamagedComponentOfAStoreWithWorkKeysFailsSetUpNamingTheFile) {
  TempHome t;
  InstallWithSecret(t);
  // Component 2 is made non-hex, and the message must name that file.
  Spit(t.component(2), ComponentFile("not-hex!", 1));
  EXPECT_NE(SetupError(t).find(t.component(2).string() + " is not hexadecimal"), std::string::npos)
      << SetupError(t);
}

TEST(HostileFilesTest, StaleTemporariesOfOurOwnNamingAreRemoved) {
  TempHome t;
  t.Open();
  const fs::path folder = t.storeFile().parent_path();
  // Names made of ".keystore.xml.", twelve lower-case hex digits and ".tmp" match the library's
  // pattern. Only the old matching file is removed: the young one is recent, and the foreign one
  // does not match.
  const fs::path stale = folder / ".keystore.xml.0123456789ab.tmp";
  const fs::path young = folder / ".keystore.xml.ba9876543210.tmp";
  const fs::path foreign = folder / ".keystore.xml.not-ours.tmp";
  for (const auto& path : {stale, young, foreign}) Spit(path, "torn");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  fs::last_write_time(stale, old);
  fs::last_write_time(foreign, old);
  t.Open();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(foreign));
}

TEST(HostileFilesTest, LooseModesAreTightenedOnceAndReported) {
  TempHome t;
  InstallWithSecret(t);
  // fs::perms::all sets mode 0777.
  fs::permissions(t.work(), fs::perms::all);
  fs::permissions(t.component(1), fs::perms(0644));
  fs::permissions(t.storeFile(), fs::perms(0666));
  auto vok = t.Open();
  EXPECT_EQ(Mode(t.work()), 0700u);
  EXPECT_EQ(Mode(t.component(1)), 0600u);
  EXPECT_EQ(Mode(t.storeFile()), 0600u);
  // tightened() lists each path whose mode the object narrowed while it was opened.
  const auto& tightened = vok->tightened();
  for (const auto& path : {t.work(), t.component(1), t.storeFile()}) {
    EXPECT_NE(std::find(tightened.begin(), tightened.end(), path), tightened.end()) << path;
  }
  // A second open finds nothing loose, so each tightening happens, and is reported, once.
  EXPECT_TRUE(t.Open()->tightened().empty());
}

}  // namespace
}  // namespace vok::testing
