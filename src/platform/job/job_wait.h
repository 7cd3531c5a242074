#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// The job status words that do not change any more, and whether one of them is a success.
bool isFinalJobStatus(const std::string& status);
bool isSucceededJobStatus(const std::string& status);

/// The status of the job `jobId` of the current project; nothing when it does not exist.
/// Throws CallError for any other failure.
std::optional<std::string> getJobStatus(const runtime::Context& ctx, const std::string& jobId);

/// The pauses between polls: the first, then doubled each time up to the longest.
class PollBackoff {
 public:
  explicit PollBackoff(std::chrono::milliseconds first = std::chrono::seconds(1),
                       std::chrono::milliseconds longest = std::chrono::seconds(15))
      : next_(first), longest_(longest) {}

  std::chrono::milliseconds next() {
    const auto now = next_;
    next_ = std::min(next_ * 2, longest_);
    return now;
  }

 private:
  std::chrono::milliseconds next_;
  std::chrono::milliseconds longest_;
};

}  // namespace plyx::platform
