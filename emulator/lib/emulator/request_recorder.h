#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emulator {

/// One request as the emulator received it.
struct RecordedRequest {
  std::string method;
  /// Decoded path without the query.
  std::string path;
  /// Raw query text without "?".
  std::string query;
  /// Headers in arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  /// First value of the header, names compared without regard to case; empty when absent.
  std::string header(std::string_view name) const;
};

/// Keeps every non-control request so tests can check what the client really sent.
class RequestRecorder {
 public:
  void record(RecordedRequest request);
  std::vector<RecordedRequest> requests() const;
  void clear();

  /// A recorded request is being served from enter() to leave(); peakInProgress() is the
  /// most served at once since the last clear, which tells how many requests a client keeps
  /// in flight.
  void enter();
  void leave();
  int peakInProgress() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  int inProgress_ = 0;
  int peakInProgress_ = 0;
};

}  // namespace emulator
