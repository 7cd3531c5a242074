#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/job/poll_outage.h"

namespace plyx::platform {
class TransientCallError;
}
namespace plyx::runtime {
struct Context;
}

namespace plyx::commands {

/// The status of a wait or a follow that stopped because the platform did not answer for
/// too long: the jobs may be running still, so it is neither success nor a failed job.
inline constexpr int kJobStateUnknownStatus = 4;

/// Carries the polls of a wait or a follow over the platform's outages
/// (platform::PollOutage): a note on standard error when one begins and when it ends, a
/// debug line for each failed poll, and the end with kJobStateUnknownStatus once the
/// platform has been silent for the limit.
class OutageWatch {
 public:
  OutageWatch(const runtime::Context& ctx, std::optional<std::chrono::milliseconds> silenceLimit);

  /// After a poll that was answered.
  void answered();

  /// After a poll that failed with `failure`: the pause before the next poll. When the
  /// silence has lasted its limit, ends the command, after `earlier` (errors the poll
  /// reported before, each with its line end).
  std::chrono::milliseconds failed(const platform::TransientCallError& failure,
                                   const std::string& earlier = "");

 private:
  const runtime::Context& ctx_;
  platform::PollOutage outage_;
};

}  // namespace plyx::commands
