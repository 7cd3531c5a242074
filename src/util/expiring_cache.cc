/*
 * Keeps string values by key with a deadline in nanoseconds since the system clock's epoch; a
 * deadline of 0 or less never expires. Set and Replace compute the deadline before taking the
 * write lock, and Get takes a shared lock and hides expired entries. Delete and DeleteExpired
 * collect removed values under the lock and call the eviction callback only after releasing it, so
 * the callback runs unlocked. An optional thread runs DeleteExpired every interval until the
 * destructor signals it to stop.
 */
#include "util/expiring_cache.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace plyx::util {

ExpiringCache::ExpiringCache(Duration defaultLifetime, Duration sweepInterval, Evicted onEvicted)
    : defaultLifetime_(defaultLifetime == Duration::zero() ? Duration(-1) : defaultLifetime),
      onEvicted_(std::move(onEvicted)) {
  if (sweepInterval > Duration::zero()) {
    sweeper_ = std::thread([this, sweepInterval] { sweep(sweepInterval); });
  }
}

ExpiringCache::~ExpiringCache() {
  {
    std::lock_guard guard(stopLock_);
    // The flag is set under stopLock_, so the sweeper's wait predicate cannot miss it between its
    // check and its sleep.
    stopping_ = true;
  }
  stopSignal_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
}

std::int64_t ExpiringCache::nowNanos() {
  return std::chrono::duration_cast<Duration>(Clock::now().time_since_epoch()).count();
}

bool ExpiringCache::live(const Entry& entry, std::int64_t now) {
  // A deadline equal to now still counts as live, which matches the strict < in DeleteExpired.
  return entry.deadline <= 0 || entry.deadline >= now;
}

std::int64_t ExpiringCache::deadlineFor(Duration lifetime) const {
  if (lifetime == Duration::zero()) lifetime = defaultLifetime_;
  if (lifetime <= Duration::zero()) return 0;
  // A lifetime reaching past the end of the clock's range keeps the entry to that end
  // rather than wrapping round to a deadline in the past.
  const std::int64_t now = nowNanos();
  const std::int64_t last = std::numeric_limits<std::int64_t>::max();
  // Example: with now = max - 10 and a lifetime of 20, 20 > 10, so the deadline becomes max
  // instead of overflowing.
  return now > 0 && lifetime.count() > last - now ? last : now + lifetime.count();
}

void ExpiringCache::Set(const std::string& key, std::string value, Duration lifetime) {
  const auto deadline = deadlineFor(lifetime);
  std::unique_lock guard(lock_);
  entries_[key] = Entry{std::move(value), deadline};
}

std::optional<std::string> ExpiringCache::Get(const std::string& key) const {
  std::shared_lock guard(lock_);
  const auto it = entries_.find(key);
  if (it == entries_.end() || !live(it->second, nowNanos())) return std::nullopt;
  return it->second.content;
}

void ExpiringCache::Replace(const std::string& key, std::string value, Duration lifetime) {
  const auto deadline = deadlineFor(lifetime);
  std::unique_lock guard(lock_);
  const auto it = entries_.find(key);
  if (it == entries_.end() || !live(it->second, nowNanos())) {
    throw std::runtime_error("Obj " + key + " doesn't exist");
  }
  it->second = Entry{std::move(value), deadline};
}

void ExpiringCache::Delete(const std::string& key) {
  std::optional<std::string> removed;
  {
    std::unique_lock guard(lock_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    removed = std::move(it->second.content);
    entries_.erase(it);
  }
  // removed always holds a value here, because a missing key returned early.
  if (onEvicted_) onEvicted_(key, *removed);
}

void ExpiringCache::DeleteExpired() {
  const auto now = nowNanos();
  std::vector<std::pair<std::string, std::string>> removed;
  {
    std::unique_lock guard(lock_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.deadline > 0 && it->second.deadline < now) {
        if (onEvicted_) removed.emplace_back(it->first, std::move(it->second.content));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& [key, value] : removed) onEvicted_(key, value);
}

void ExpiringCache::sweep(Duration interval) {
  std::unique_lock guard(stopLock_);
  // wait_for returns true once stopping_ is set, which ends the loop. Unlocking around
  // DeleteExpired lets the destructor set the flag in the meantime.
  while (!stopSignal_.wait_for(guard, interval, [this] { return stopping_; })) {
    guard.unlock();
    DeleteExpired();
    guard.lock();
  }
}

}  // namespace plyx::util
