/*
 * Formats a span of seconds as hours, minutes and seconds text. It also measures a job's run time
 * by reading two platform time stamps and formatting their difference. A stamp that does not read
 * gives an empty result and a log line.
 */
#include "platform/data_job/data_job_time.h"

#include "util/logger.h"
#include "util/time_stamp.h"

namespace plyx::platform {

std::string formatDuration(std::int64_t seconds) {
  if (seconds == 0) return "0s";
  std::string sign = seconds < 0 ? "-" : "";
  // Unsigned, so that the most negative span has a magnitude too.
  const std::uint64_t span =
      seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  const std::string s = std::to_string(span % 60) + "s";
  if (span < 60) return sign + s;
  const std::string m = std::to_string(span / 60 % 60) + "m" + s;
  if (span < 3600) return sign + m;
  // Hours are not capped. For example, 93780 seconds is 26 whole hours (93600), and the remaining
  // 180 seconds give "3m0s", so the result is "26h3m0s".
  return sign + std::to_string(span / 3600) + "h" + m;
}

std::string computeTimeDiff(const std::string& start, const std::string& end) {
  const auto from = util::readTimeStamp(start, util::kWholeSecondsUtc);
  const auto to = util::readTimeStamp(end, util::kWholeSecondsUtc);
  if (!from || !to) {
    log::error("cannot read the data job time \"" + (!from ? start : end) + "\"");
    return "";
  }
  return formatDuration((to->utcSeconds() - from->utcSeconds()).count());
}

}  // namespace plyx::platform
