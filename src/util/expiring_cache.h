#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>

namespace plyx::util {

/// A key/value store whose entries expire. A background sweeper removes expired entries at a
/// fixed interval; until then an expired entry is invisible to Get but still stored.
class ExpiringCache {
 public:
  using Duration = std::chrono::nanoseconds;
  using Clock = std::chrono::system_clock;
  using Evicted = std::function<void(const std::string& key, const std::string& value)>;

  /// `defaultLifetime` 0 means entries never expire by default; a positive `sweepInterval`
  /// starts the sweeper, which stops when the store is destroyed.
  ExpiringCache(Duration defaultLifetime, Duration sweepInterval, Evicted onEvicted = {});
  ~ExpiringCache();
  ExpiringCache(const ExpiringCache&) = delete;
  ExpiringCache& operator=(const ExpiringCache&) = delete;

  /// Stores `value`: lifetime 0 takes the default lifetime, a negative one never expires.
  void Set(const std::string& key, std::string value, Duration lifetime);
  std::optional<std::string> Get(const std::string& key) const;
  /// As Set, but only over a live entry; otherwise throws "Obj <key> doesn't exist".
  void Replace(const std::string& key, std::string value, Duration lifetime);
  void Delete(const std::string& key);
  void DeleteExpired();

 private:
  struct Entry {
    std::string content;
    std::int64_t deadline;  ///< nanoseconds since the epoch; 0 or less never expires
  };
  std::int64_t deadlineFor(Duration lifetime) const;
  static std::int64_t nowNanos();
  static bool live(const Entry& entry, std::int64_t now);
  void sweep(Duration interval);

  Duration defaultLifetime_;
  Evicted onEvicted_;
  mutable std::shared_mutex lock_;
  std::map<std::string, Entry> entries_;

  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::thread sweeper_;
};

}  // namespace plyx::util
