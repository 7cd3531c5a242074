/*
 * Records received requests and tracks how many are served at once. Every member takes the one
 * mutex, so calls from several server threads do not interleave inside it.
 */
#include "emulator/request_recorder.h"

#include <strings.h>

namespace emulator {

std::string RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // The length check comes first so that strncasecmp compares whole names, not a prefix.
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

void RequestRecorder::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestRecorder::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock.
  return requests_;
}

void RequestRecorder::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  // The peak restarts from the requests still in flight, not from zero, so those count toward the
  // next peak.
  peakInProgress_ = inProgress_;
}

void RequestRecorder::enter() {
  std::lock_guard lock(mutex_);
  if (++inProgress_ > peakInProgress_) peakInProgress_ = inProgress_;
}

void RequestRecorder::leave() {
  std::lock_guard lock(mutex_);
  --inProgress_;
}

int RequestRecorder::peakInProgress() const {
  std::lock_guard lock(mutex_);
  return peakInProgress_;
}

}  // namespace emulator
