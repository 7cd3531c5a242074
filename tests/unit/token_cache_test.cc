#include "net/token_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace plyx::net {
namespace {

namespace fs = std::filesystem;

// Start-up loads the cache folder. A token whose expiry lies past the end of the clock's
// range (2262) is as good as one that never expires and must not be taken for expired.
TEST(TokenCache, LoadKeepsFarFutureEntriesAndDeletesExpiredOnes) {
  struct Case {
    std::string key;
    std::string expiration;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"year-2300", "2300-01-01T00:00:00Z", true},
      {"year-9999", "9999-12-31T23:59:59Z", true},
      {"expired", "2001-02-03T04:05:06Z", false},
  };
  test::TempDir folder;
  for (const Case& c : cases) {
    std::ofstream(fs::path(folder.path()) / c.key) << R"({"expiration_time":")" << c.expiration
                                                   << R"(","content":"token-)" << c.key << R"("})";
  }

  TokenCache::Init(folder.path());

  for (const Case& c : cases) {
    const auto expected = c.kept ? std::optional<std::string>("token-" + c.key) : std::nullopt;
    EXPECT_EQ(TokenCache::Get(c.key), expected) << c.key;
    EXPECT_EQ(fs::exists(fs::path(folder.path()) / c.key), c.kept) << c.key;
  }
}

// A lifetime up to the clock's last instant must not wrap round to a deadline in the past.
TEST(TokenCache, StoreServesATokenThatExpiresAtTheEndOfTheClock) {
  test::TempDir folder;
  TokenCache::Init(folder.path());
  TokenCache::Store("far", "token-far", std::chrono::system_clock::time_point::max());
  EXPECT_EQ(TokenCache::Get("far"), std::optional<std::string>("token-far"));
  EXPECT_EQ(test::readFileText((fs::path(folder.path()) / "far").string()),
            R"({"expiration_time":"2262-04-11T23:47:16Z","content":"token-far"})");
}

// Start-up looks at the status of entry files only: a live entry (its modification time is its
// expiry) is not read, however large; an oversized or foreign entry is skipped, and a run reads
// only the entry it asks for.
TEST(TokenCache, SweepReadsNoLiveEntryAndSkipsOversizedOnes) {
  test::TempDir folder;
  const fs::path dir(folder.path());
  const auto future = fs::file_time_type::clock::now() + std::chrono::hours(1);
  // Not even valid JSON: the sweep must leave it alone because it is not due.
  std::ofstream(dir / "live-unread") << std::string(kMaxTokenCacheEntryBytes * 2, '{');
  fs::last_write_time(dir / "live-unread", future);
  std::ofstream(dir / "oversized") << R"({"expiration_time":"2999-01-01T00:00:00Z","content":")"
                                   << std::string(kMaxTokenCacheEntryBytes, 'x') << R"("})";
  std::ofstream(dir / "expired") << R"({"expiration_time":"2001-01-01T00:00:00Z","content":"x"})";

  TokenCache::Init(folder.path());

  EXPECT_TRUE(fs::exists(dir / "live-unread"));
  EXPECT_TRUE(fs::exists(dir / "oversized"));
  EXPECT_FALSE(fs::exists(dir / "expired"));
  EXPECT_EQ(TokenCache::Get("oversized"), std::nullopt);
  EXPECT_EQ(TokenCache::Get("live-unread"), std::nullopt);
}

// A stored entry carries its expiry as modification time, so later sweeps need not read it.
TEST(TokenCache, StoredEntryIsMarkedWithItsExpiry) {
  test::TempDir folder;
  TokenCache::Init(folder.path());
  const auto expiry = std::chrono::system_clock::now() + std::chrono::hours(2);
  TokenCache::Store("k", "token-k", expiry);
  struct stat info {};
  ASSERT_EQ(stat((fs::path(folder.path()) / "k").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime,
            std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(expiry)));
  TokenCache::Init(folder.path());
  EXPECT_EQ(TokenCache::Get("k"), std::optional<std::string>("token-k"));
}

}  // namespace
}  // namespace plyx::net
