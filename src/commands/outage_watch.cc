/*
 * Reports the platform's outages while a wait or a follow polls: PollOutage tracks the silence,
 * and OutageWatch turns its verdicts into notes on standard error, log lines and the pause before
 * the next poll. After each poll the caller calls answered or failed.
 */
#include "commands/outage_watch.h"

#include <cstdio>
#include <ostream>

#include "config/user_config.h"
#include "platform/transient_call_error.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

// Formats milliseconds as seconds with one decimal, e.g. 2500 ms gives "2.5".
std::string seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", duration.count() / 1000.0);
  return text;
}

}  // namespace

OutageWatch::OutageWatch(const runtime::Context& ctx,
                         std::optional<std::chrono::milliseconds> silenceLimit)
    : ctx_(ctx), outage_(silenceLimit) {}

void OutageWatch::answered() {
  if (!outage_.answered()) return;
  ctx_.err << "the platform answers again\n" << std::flush;
  log::info("the platform answers again");
}

std::chrono::milliseconds OutageWatch::failed(const platform::TransientCallError& failure,
                                              const std::string& earlier) {
  const std::string cause = failure.what();
  const auto after = outage_.failed(ctx_.now());
  if (after.began) {
    ctx_.err << "the platform is not answering (" << cause << "); still waiting\n" << std::flush;
    log::error("the platform is not answering: ", cause);
  }
  // No pause means the silence has lasted its limit; the earlier errors come first in the exit
  // message.
  if (!after.pause) {
    throw runtime::ExitRequest(kJobStateUnknownStatus,
                               earlier + "Error: could not learn the job's state: " + cause + "\n");
  }
  if (ctx_.settings.Debug) {
    ctx_.err << "debug: poll failed (" << cause << "), next poll in " << seconds(*after.pause)
             << " s\n"
             << std::flush;
  }
  return *after.pause;
}

}  // namespace plyx::commands
