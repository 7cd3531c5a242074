#include "net/token_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "util/expiring_cache.h"
#include "util/files.h"
#include "util/json_text.h"
#include "util/logger.h"
#include "util/rfc3339.h"

namespace plyx::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Manager {
  // No sweeper thread: a run holds a token or two, and Get never hands out an expired one,
  // so a thread that would only free their memory would cost every run a thread's start,
  // stack and wake-ups for nothing.
  util::ExpiringCache store{60s, 0s};
  std::string folder;
  bool leaveFolderAlone = false;  ///< opened with Open: expired entries stay for the sweep
};

std::unique_ptr<Manager>& manager() {
  static std::unique_ptr<Manager> instance;
  return instance;
}

// The expiry of a cache entry file, when the file is a well-formed entry. Only regular files
// up to kMaxTokenCacheEntryBytes are read.
struct CacheFile {
  std::string content;
  std::chrono::system_clock::time_point expiry;
};

std::optional<CacheFile> readCacheFile(const std::string& path) {
  std::string text;
  try {
    text = util::readRegularFile(path, kMaxTokenCacheEntryBytes);
  } catch (const std::exception& e) {
    log::error(e.what());
    return std::nullopt;
  }
  const auto json = util::parseJsonOrDiscarded(text);
  if (!json.is_object() || !json.contains("expiration_time") || !json.contains("content") ||
      !json["expiration_time"].is_string() || !json["content"].is_string()) {
    log::error("cache file", path, "is not a cache record");
    return std::nullopt;
  }
  const auto expiry = util::parseRfc3339(json["expiration_time"].get<std::string>());
  if (!expiry) {
    log::error("cache file", path, "has no valid expiration time");
    return std::nullopt;
  }
  return CacheFile{json["content"].get<std::string>(), *expiry};
}

void removeCacheFile(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) log::error("remove expired cache file", path.string(), "failed:", error.message());
}

// The modification time of an entry file is set to its expiry when it is stored, so the
// sweep tells expired entries from live ones by their status alone.
void markExpiry(const std::string& path, std::chrono::system_clock::time_point expiry) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(expiry.time_since_epoch()).count();
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Start-up sweep: entries whose modification time (their expiry) has passed are read to
// confirm it, since a file written elsewhere carries its writing time instead; a live one
// found that way gets its expiry as modification time. Live entries are never read, and at
// most a bounded number of files is read per run.
void sweepExpiredFiles(const std::string& folder, const CacheLimits& limits) {
  const auto now = std::chrono::system_clock::now();
  std::size_t reads = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code statError;
    const auto status = it->symlink_status(statError);
    if (statError || !fs::is_regular_file(status) ||
        it->path().filename().string().starts_with(".")) {
      continue;
    }
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0) continue;
    if (std::chrono::system_clock::from_time_t(info.st_mtime) > now) continue;
    if (reads++ >= limits.maxReadsPerSweep) break;
    const auto entry = readCacheFile(it->path().string());
    if (!entry) continue;
    if (entry->expiry <= now) {
      removeCacheFile(it->path());
    } else {
      markExpiry(it->path().string(), entry->expiry);
    }
  }
  util::removeStaleTemporaries(folder, limits.staleTemporaryAge);
}

}  // namespace

void TokenCache::Init(const std::string& folder, const CacheLimits& limits) {
  auto m = std::make_unique<Manager>();
  m->folder = folder;
  if (!util::fileExists(folder)) util::createDirectoryIfNotExist(folder);
  sweepExpiredFiles(folder, limits);
  manager() = std::move(m);
}

void TokenCache::Open(const std::string& folder) {
  auto m = std::make_unique<Manager>();
  m->folder = folder;
  m->leaveFolderAlone = true;
  manager() = std::move(m);
}

std::optional<std::string> TokenCache::Get(const std::string& key) {
  if (!manager()) return std::nullopt;
  if (auto kept = manager()->store.Get(key)) return kept;
  // Only the entry asked for is read from the folder.
  const fs::path path = fs::path(manager()->folder) / key;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  const auto entry = readCacheFile(path.string());
  if (!entry) return std::nullopt;
  const auto remaining = entry->expiry - std::chrono::system_clock::now();
  if (remaining <= std::chrono::system_clock::duration::zero()) {
    if (!manager()->leaveFolderAlone) removeCacheFile(path);
    return std::nullopt;
  }
  manager()->store.Set(key, entry->content, remaining);
  return entry->content;
}

void TokenCache::Store(const std::string& key, const std::string& value,
                       std::chrono::system_clock::time_point expiresAt) {
  if (!manager()) return;
  const auto lifetime = expiresAt - std::chrono::system_clock::now();
  if (lifetime <= std::chrono::system_clock::duration::zero()) return;
  manager()->store.Set(key, value, lifetime);
  const nlohmann::ordered_json record = {{"expiration_time", util::formatRfc3339(expiresAt)},
                                         {"content", value}};
  try {
    util::createDirectoryIfNotExist(manager()->folder);
    const std::string path = (fs::path(manager()->folder) / key).string();
    util::writeFileAtomically(path, util::dumpJson(record), 0600);
    markExpiry(path, expiresAt);
  } catch (const std::exception& e) {
    log::error("store token cache failed:", e.what());
  }
}

void TokenCache::Forget(const std::string& key, const std::string& value) {
  if (!manager()) return;
  if (manager()->store.Get(key) == value) manager()->store.Delete(key);
  const fs::path path = fs::path(manager()->folder) / key;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return;
  const auto entry = readCacheFile(path.string());
  if (entry && entry->content == value) removeCacheFile(path);
}

}  // namespace plyx::net
