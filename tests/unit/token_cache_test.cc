#include "net/token_cache.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plyx::net
