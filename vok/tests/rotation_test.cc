// Root key rotation: backups, renewal, skips, and interruption at every step.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"
#include "vok/process_lock.h"
#include "vok/root_key.h"

namespace vok::testing {
namespace {

// Drives root key rotation through the public API. Rotation is on, and the iteration count is at
// its minimum of 1000 to keep PBKDF2 fast. SetUp encrypts one secret, and Age moves the component
// timestamps back a day so the next operation finds rotation due. The tests then check backups,
// renewed components, the rewritten store and that the secret still decrypts. Hooks set through
// rkUpdater stop rotation at each RotationStep, either by ending a forked child or by throwing.
// Afterwards the next Open must leave a working pair with no journal or staged file.
constexpr char kRotatingConfig[] =
    R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3", "keystore": "rkc/keystore.xml",
        "root_key_update": true, "root_key_update_period_secs": 60,
        "crypt_keygen_iteration_count": 1000})";

class RotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Spit(t_.managerFile(), kRotatingConfig);
    // Encrypting creates the components and a work key, so there is something to rotate.
    text_ = t_.Open()->Encrypt("secret");
  }

  // Moves the component set's generation time a day back, so rotation is due.
  long long Age() {
    long long aged = 0;
    for (int i = 1; i <= 3; ++i) {
      auto c = *DecodeComponentFile(Slurp(t_.component(i)));
      // 86400000 ms is one day. The components share a timestamp, so the returned value is the
      // same for all three.
      aged = c.timestamp - 86400000;
      Spit(t_.component(i), EncodeComponentFile({c.value, aged}));
    }
    return aged;
  }
  std::vector<std::string> Components() const {
    return {Slurp(t_.component(1)), Slurp(t_.component(2)), Slurp(t_.component(3))};
  }
  fs::path Backup(int i, long long stamp) const {
    // A backup is named from the component path, ".", and the old generation timestamp.
    return fs::path(t_.component(i).string() + "." + std::to_string(stamp));
  }
  // Nothing half-done is left: no journal and no staged file.
  void ExpectNoLeftovers() const {
    for (const auto& entry : fs::recursive_directory_iterator(t_.work())) {
      // Journal and staged file names contain "rotati", so any such path means a step was left
      // half done.
      EXPECT_EQ(entry.path().string().find("rotati"), std::string::npos) << entry.path().string();
    }
  }

  TempHome t_;
  std::string text_;
};

TEST_F(RotationTest, RenewsComponentsAndKeepsSecrets) {
  long long aged = Age();
  auto old = Components();
  std::string oldStore = Slurp(t_.storeFile());
  // Decrypt on a freshly opened object runs the due rotation and still returns the secret.
  EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");

  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Slurp(Backup(i, aged)), old[i - 1]);
    EXPECT_EQ(Mode(Backup(i, aged)), 0600u);
    EXPECT_NE(Slurp(t_.component(i)), old[i - 1]);
    // The renewed components carry a timestamp newer than the aged one.
    EXPECT_GT(DecodeComponentFile(Slurp(t_.component(i)))->timestamp, aged);
  }
  // The store is rewritten because its work key is re-encrypted under the new root key.
  EXPECT_NE(Slurp(t_.storeFile()), oldStore);
  ExpectNoLeftovers();
  auto fresh = t_.Open();
  EXPECT_EQ(fresh->Decrypt(text_), "secret");
  EXPECT_EQ(fresh->Decrypt(fresh->Encrypt("new")), "new");
}

TEST_F(RotationTest, ObjectOpenedBeforeAnotherRotatesStillDecrypts) {
  auto early = t_.Open();
  Age();
  auto old = Components();
  EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");
  ASSERT_NE(Components(), old);
  // An object opened before another object renewed the components on disk must still decrypt.
  EXPECT_EQ(early->Decrypt(text_), "secret");
}

TEST_F(RotationTest, SkippedWhenOffOrLockedElsewhere) {
  Age();
  auto old = Components();
  {
    // While update_lock in the work folder is held elsewhere, opening and decrypting leave the
    // components alone.
    auto held = ProcessLock::TryAcquire(t_.work() / "update_lock");
    ASSERT_TRUE(held);
    EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");
    EXPECT_EQ(Components(), old);
  }
  Spit(t_.managerFile(),
       std::string(kRotatingConfig).replace(std::string(kRotatingConfig).find("true"), 4, "false"));
  EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");
  EXPECT_EQ(Components(), old);
  // The rkc folder still holds only the three components and no backups.
  EXPECT_EQ(std::distance(fs::directory_iterator(t_.work() / "rkc"), fs::directory_iterator()), 3);
}

TEST(RotationNoKeysTest, StoreWithoutWorkKeysGetsBackupsOnly) {
  TempHome t;
  Spit(t.managerFile(), kRotatingConfig);
  auto vok = t.Open();
  // Replaces the components with 16-digit ones stamped 5, which is long past the period, so
  // rotation is due.
  for (int i = 1; i <= 3; ++i) Spit(t.component(i), ComponentFile("0123456789abcdef", 5));
  // With no work keys in the store, the components are backed up but not renewed.
  vok->encryptByRootKey("x");
  for (int i = 1; i <= 3; ++i) {
    // += on a temporary path appends ".5", which gives the backup's name.
    EXPECT_EQ(Slurp(t.component(i) += ".5"), ComponentFile("0123456789abcdef", 5));
    EXPECT_EQ(Slurp(t.component(i)), ComponentFile("0123456789abcdef", 5));
  }
}

struct Interruption {
  RotationStep step;
  bool new_pair;
};
// new_pair says whether the components differ after recovery. Before kCommitted the old pair
// stays; from kCommitted on the new pair is kept.
const Interruption kInterruptions[] = {
    {RotationStep::kBackedUp, false},     {RotationStep::kStaged, false},
    {RotationStep::kCommitted, true},     {RotationStep::kComponentSwitched, true},
    {RotationStep::kStoreSwitched, true},
};

TEST_F(RotationTest, CrashAtAnyStepLeavesAUsablePair) {
  for (const auto& [step, new_pair] : kInterruptions) {
    SCOPED_TRACE(static_cast<int>(step));
    // Ages the components again in each pass, so every iteration in the same home starts with
    // rotation due.
    Age();
    auto aged = Components();
    // The child process can end mid-step without destructors or clean-up, just like a crash.
    pid_t child = fork();
    if (child == 0) {
      auto vok = t_.Open();
      vok->rkUpdater().SetHook([s = step](RotationStep at) {
        if (at == s) _exit(0);  // the process dies here, no clean-up runs
      });
      vok->Decrypt(text_);
      // Exit code 3 marks a Decrypt that returned without reaching the step; the parent requires
      // 0.
      _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Opening after the crash must either complete a committed switch or keep the old pair.
    auto next = t_.Open();  // finishes a committed switch
    ExpectNoLeftovers();
    EXPECT_EQ(Components() != aged, new_pair);
    EXPECT_EQ(next->Decrypt(text_), "secret");
    // A second fresh open shows that the recovered state is stable.
    EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");
  }
}

TEST_F(RotationTest, FailureAtAnyStepLeavesAUsablePair) {
  for (const auto& [step, new_pair] : kInterruptions) {
    SCOPED_TRACE(static_cast<int>(step));
    Age();
    auto aged = Components();
    auto vok = t_.Open();
    vok->rkUpdater().SetHook([s = step](RotationStep at) {
      // The injected exception is not passed on: Decrypt still returns the secret and leaves no
      // half-done files.
      if (at == s) throw std::runtime_error("injected");
    });
    EXPECT_EQ(vok->Decrypt(text_), "secret");
    ExpectNoLeftovers();
    EXPECT_EQ(Components() != aged, new_pair);
    EXPECT_EQ(t_.Open()->Decrypt(text_), "secret");
  }
}

}  // namespace
}  // namespace vok::testing
