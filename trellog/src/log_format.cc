/*
 * Renders a LogFormat record. FormatTimestamp gives the local-time stamp, ToText the single text
 * line and ToJson the JSON object. ToDebugText and DataToText give a rendering that never throws,
 * used when the JSON form fails.
 */
#include "trellog/log_format.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace trellog {
namespace {

using nlohmann::json;

// JSON string literal for a field other than data; bytes that are not UTF-8 are replaced.
std::string Quote(const std::string& text) {
  // An indent of -1 writes no whitespace, and the replace handler substitutes U+FFFD for invalid
  // bytes instead of throwing.
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string FormatTimestamp(std::chrono::system_clock::time_point time) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  const auto since_epoch = time.time_since_epoch();
  auto whole = duration_cast<seconds>(since_epoch);
  // duration_cast truncates toward zero, so for 1.5 s before the epoch whole is -1 s; stepping
  // back to -2 s keeps the milliseconds at 500 instead of a negative value.
  if (whole > since_epoch) whole -= seconds(1);  // floor for times before the epoch
  const auto millis = duration_cast<milliseconds>(since_epoch - whole).count();
  const time_t clock = static_cast<time_t>(whole.count());
  struct tm local {};
  localtime_r(&clock, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  // tm_gmtoff counts seconds east of UTC: 28800 gives 480 minutes, written "+08:00", and -12600
  // gives "-03:30".
  const long offset = local.tm_gmtoff;
  const long minutes = std::labs(offset) / 60;
  char out[96];
  std::snprintf(out, sizeof out, "%s.%03lld%c%02ld:%02ld", date, static_cast<long long>(millis),
                offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return out;
}

std::string ToText(const LogFormat& record) {
  std::string line;
  line.reserve(128 + record.Message.size());
  line.append(record.Timestamp)
      .append(" ")
      .append(FormatLogLevelUpper(record.Level))
      .append(" ")
      .append(record.Source)
      .append(" ")
      .append(std::to_string(record.ProcessID))
      .append(" ")
      .append(record.File)
      .append(" ")
      .append(record.Method)
      .append("():")
      .append(std::to_string(record.LineNo))
      .append(" - ")
      .append(record.Message);
  return line;
}

// Built by hand because a JSON object here keeps its keys sorted, which would lose the field
// order; the data is dumped first, so a throw happens before anything else is assembled.
std::string ToJson(const LogFormat& record) {
  // Strict dump: a data key or value that is not valid UTF-8 throws here.
  const std::string data = json(record.Values).dump();
  std::string out = "{\"timestamp\":";
  out.append(Quote(record.Timestamp))
      .append(",\"source\":")
      .append(Quote(record.Source))
      .append(",\"message\":")
      .append(Quote(record.Message))
      .append(",\"log_level\":")
      .append(Quote(FormatLogLevel(record.Level)))
      .append(",\"data\":")
      .append(data)
      .append(",\"process_id\":")
      .append(std::to_string(record.ProcessID))
      .append(",\"file\":")
      .append(Quote(record.File))
      .append(",\"lineno\":")
      .append(std::to_string(record.LineNo))
      .append(",\"method\":")
      .append(Quote(record.Method))
      .append("}");
  return out;
}

std::string DataToText(const Data& data) {
  return json(data).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Plain concatenation in which only the data is encoded, and that with replacement, so it cannot
// fail on the bytes that made ToJson throw.
std::string ToDebugText(const LogFormat& record) {
  std::string out = "{";
  out.append(record.Timestamp)
      .append(" ")
      .append(record.Source)
      .append(" ")
      .append(record.Message)
      .append(" ")
      .append(FormatLogLevel(record.Level))
      .append(" ")
      .append(DataToText(record.Values))
      .append(" ")
      .append(std::to_string(record.ProcessID))
      .append(" ")
      .append(record.File)
      .append(" ")
      .append(std::to_string(record.LineNo))
      .append(" ")
      .append(record.Method)
      .append("}");
  return out;
}

}  // namespace trellog
