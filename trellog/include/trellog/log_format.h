#pragma once

#include <chrono>
#include <string>

#include "trellog/data.h"
#include "trellog/log_level.h"

namespace trellog {

/// One record, fields in the order of its JSON form.
struct LogFormat {
  std::string Timestamp;
  std::string Source;
  std::string Message;
  LogLevel Level = LogLevel::kInfo;
  Data Values;
  int ProcessID = 0;
  std::string File;
  int LineNo = 0;
  std::string Method;
};

/// Local time as "2024-03-05 14:07:09.042+08:00" (milliseconds, UTC offset with a colon).
std::string FormatTimestamp(std::chrono::system_clock::time_point time);

/// The text line: timestamp, upper-case level, source, process id, file, "method():line",
/// "-" and the message, separated by single blanks. Data is not part of it.
std::string ToText(const LogFormat& record);

/// The JSON object without whitespace, keys in field order, data members in ascending key
/// order. Throws nlohmann::json::exception when a data key or value has no JSON form (text
/// that is not valid UTF-8); invalid bytes in the other fields are replaced instead, so the
/// data is the only reason encoding can fail.
std::string ToJson(const LogFormat& record);

/// A rendering of every field that never fails, for reporting a record that cannot be
/// encoded.
std::string ToDebugText(const LogFormat& record);

/// `data` as JSON text with invalid bytes replaced; never fails.
std::string DataToText(const Data& data);

}  // namespace trellog
