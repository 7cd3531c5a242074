#include "util/rfc3339.h"

#include <cstdio>

#include "util/time_stamp.h"

namespace plyx::util {
namespace {

// The system clock counts nanoseconds in 64 bits, which covers 1677 to 2262 only. A later
// time (services write "9999-12-31" for "never") becomes the clock's last instant and an
// earlier one its first, instead of wrapping round to the other end of the range.
std::chrono::system_clock::time_point saturated(std::chrono::sys_seconds whole,
                                                std::chrono::nanoseconds fraction) {
  using namespace std::chrono;
  using Point = system_clock::time_point;
  constexpr sys_seconds last = floor<seconds>(Point::max());
  constexpr sys_seconds first = ceil<seconds>(Point::min());
  if (whole > last) return Point::max();
  if (whole < first) return Point::min();
  const Point base = time_point_cast<Point::duration>(whole);
  if (whole == last && fraction > Point::max() - base) return Point::max();
  return base + fraction;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parseRfc3339(std::string_view text) {
  const auto fields = readTimeStamp(text, kRfc3339);
  if (!fields) return std::nullopt;
  return saturated(fields->utcSeconds(), fields->fraction);
}

std::string formatRfc3339(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto secs = floor<seconds>(time);
  const auto days = floor<std::chrono::days>(secs);
  const year_month_day date{days};
  const hh_mm_ss clock{secs - days};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return buf;
}

}  // namespace plyx::util
