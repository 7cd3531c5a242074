#include "platform/data_job/data_job_time.h"

#include <ctime>
#include <optional>
#include <regex>

#include "util/logger.h"

namespace plyx::platform {
namespace {

/// The calendar fields of a platform time "YYYY-MM-DDThh:mm:ssZ" that names a real day and
/// time of day.
std::optional<std::tm> readPlatformTime(const std::string& text) {
  static const std::regex form(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})Z$)");
  std::smatch parts;
  if (!std::regex_match(text, parts, form)) return std::nullopt;
  std::tm fields{};
  fields.tm_year = std::stoi(parts[1]) - 1900;
  fields.tm_mon = std::stoi(parts[2]) - 1;
  fields.tm_mday = std::stoi(parts[3]);
  fields.tm_hour = std::stoi(parts[4]);
  fields.tm_min = std::stoi(parts[5]);
  fields.tm_sec = std::stoi(parts[6]);
  // timegm normalises out-of-range fields (February 30 becomes March 2); such a text is no
  // time at all.
  std::tm normalised = fields;
  const time_t utc = timegm(&normalised);
  std::tm back{};
  gmtime_r(&utc, &back);
  if (back.tm_year != fields.tm_year || back.tm_mon != fields.tm_mon ||
      back.tm_mday != fields.tm_mday || back.tm_hour != fields.tm_hour ||
      back.tm_min != fields.tm_min || back.tm_sec != fields.tm_sec) {
    return std::nullopt;
  }
  return fields;
}

}  // namespace

std::string formatDuration(std::int64_t seconds) {
  if (seconds == 0) return "0s";
  std::string sign = seconds < 0 ? "-" : "";
  // Unsigned, so that the most negative span has a magnitude too.
  const std::uint64_t span = seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds)
                                         : static_cast<std::uint64_t>(seconds);
  const std::string s = std::to_string(span % 60) + "s";
  if (span < 60) return sign + s;
  const std::string m = std::to_string(span / 60 % 60) + "m" + s;
  if (span < 3600) return sign + m;
  return sign + std::to_string(span / 3600) + "h" + m;
}

std::string computeTimeDiff(const std::string& start, const std::string& end) {
  auto from = readPlatformTime(start);
  auto to = readPlatformTime(end);
  if (!from || !to) {
    log::error("cannot read the data job time \"" + (!from ? start : end) + "\"");
    return "";
  }
  return formatDuration(static_cast<std::int64_t>(timegm(&*to)) - timegm(&*from));
}

}  // namespace plyx::platform
