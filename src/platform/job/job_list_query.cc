#include "platform/job/job_list_query.h"

#include <cctype>
#include <ctime>

#include "platform/query.h"

namespace plyx::platform {
namespace {

// Digits where the form has digits and the separators exactly where it has them.
bool hasTimeShape(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

int number(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

std::optional<std::string> timestampOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const auto millis = stringTimeToTimestamp(*text);
  if (!millis) {
    throw InvalidTimeError("invalid time format:" + *text + ", please enter YYYY-MM-DD HH:MM:SS");
  }
  return std::to_string(*millis);
}

}  // namespace

std::optional<std::int64_t> stringTimeToTimestamp(std::string_view text) {
  if (!hasTimeShape(text)) return std::nullopt;
  std::tm fields{};
  fields.tm_year = number(text, 0, 4) - 1900;
  fields.tm_mon = number(text, 5, 2) - 1;
  fields.tm_mday = number(text, 8, 2);
  fields.tm_hour = number(text, 11, 2);
  fields.tm_min = number(text, 14, 2);
  fields.tm_sec = number(text, 17, 2);
  fields.tm_isdst = -1;
  const std::tm asGiven = fields;
  if (asGiven.tm_mon > 11 || asGiven.tm_mday < 1 || asGiven.tm_hour > 23 || asGiven.tm_min > 59 ||
      asGiven.tm_sec > 59) {
    return std::nullopt;
  }
  const std::time_t seconds = std::mktime(&fields);
  // mktime carries an impossible day (February 30) into the next month; such a date is no
  // date at all. A time skipped by a clock change moves by the change and is kept.
  if (fields.tm_mday != asGiven.tm_mday || fields.tm_mon != asGiven.tm_mon) return std::nullopt;
  return static_cast<std::int64_t>(seconds) * 1000;
}

std::string jobListQuery(const JobListFilters& f) {
  return Query()
      .addGiven("limit", f.limit)
      .addGiven("offset", f.offset)
      .addGiven("job_name", f.jobName)
      .addGiven("labels", f.labels)
      .addGiven("status", f.status)
      .addGiven("tool_name", f.workflowName)
      .addGiven("user_name", f.userName)
      .addGiven("start_time", timestampOf(f.createFrom))
      .addGiven("end_time", timestampOf(f.createTo))
      .addGiven("finish_start_time", timestampOf(f.finishFrom))
      .addGiven("finish_end_time", timestampOf(f.finishTo))
      .str();
}

}  // namespace plyx::platform
