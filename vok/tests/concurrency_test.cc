// Several processes racing on a fresh home: one component set, one work key per domain, and
// every secret any of them stored stays decryptable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <regex>

#include "test_support.h"

namespace vok::testing {
namespace {

constexpr int kProcesses = 6;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Searching again from one past each match also counts overlapping occurrences.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ConcurrencyTest, ConcurrentFirstRunsShareOneKeySet) {
  TempHome t;
  // The pipe is a start gate. Each child blocks reading it, and the read returns end-of-file once
  // every write end is closed, which happens when the parent closes its own after all forks.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char byte;
      (void)read(gate[0], &byte, 1);  // all children start together when the gate closes
      try {
        auto vok = t.Open();
        std::string shared = vok->Encrypt("secret-" + std::to_string(i));
        std::string own = vok->Encrypt("own-" + std::to_string(i), "domain-" + std::to_string(i));
        Spit(t.home() / ("out" + std::to_string(i)), shared + "\n" + own);
        // _exit makes the child leave without running exit handlers or static destructors
        // inherited from the parent.
        _exit(0);
      } catch (const std::exception& e) {
        std::cerr << "child " << i << ": " << e.what() << std::endl;
        _exit(1);
      }
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that threw exits with 1 after printing its error, so one failing race fails the test
    // here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(t.work() / "rkc")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Exactly three names means the racing first runs left no second set and no staged files beside
  // the components.
  EXPECT_EQ(names, (std::vector<std::string>{"rkc1", "rkc2", "rkc3"}));

  std::string store = Slurp(t.storeFile());
  // kProcesses + 1 keys: one per child's own domain plus a single shared default-domain key, so
  // only one child created the shared key.
  EXPECT_EQ(Count(store, "<value "), static_cast<size_t>(kProcesses + 1)) << store;
  EXPECT_EQ(Count(store, "active=\"true\""), static_cast<size_t>(kProcesses + 1));
  EXPECT_EQ(Count(store, "name=\"VOK_CRYPT_DEFAULT_DOMAIN\""), 1u);

  auto vok = t.Open();
  for (int i = 0; i < kProcesses; ++i) {
    // A fresh object must decrypt every child's texts, including those encrypted under keys other
    // processes created.
    std::stringstream out(Slurp(t.home() / ("out" + std::to_string(i))));
    std::string shared, own;
    std::getline(out, shared);
    std::getline(out, own);
    EXPECT_EQ(vok->Decrypt(shared), "secret-" + std::to_string(i));
    EXPECT_EQ(vok->Decrypt(own), "own-" + std::to_string(i));
  }
}

// The early object loaded its store before the key existed; Decrypt finds the unknown id only by
// reloading the store.
TEST(ConcurrencyTest, ObjectOpenedEarlierSeesKeysAddedLater) {
  TempHome t;
  auto early = t.Open();
  std::string text = t.Open()->Encrypt("later");
  EXPECT_EQ(early->Decrypt(text), "later");
}

}  // namespace
}  // namespace vok::testing
