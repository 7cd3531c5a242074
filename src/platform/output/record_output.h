#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/record.h"

namespace plyx::platform {

/// The forms a read command can print its records in. `Table` is the command's own form for
/// people (a table, a text or a YAML definition); the others are for scripts.
enum class OutputFormat { Table, Json, Yaml };

/// The format named by the word of --output ("table", "json", "yaml"), or nothing.
std::optional<OutputFormat> parseOutputFormat(std::string_view word);

/// The words parseOutputFormat accepts, in the order help lists them.
inline constexpr const char* kOutputFormatWords[] = {"table", "json", "yaml"};

/// The records of a command as one JSON value: keys as the platform names them, in the
/// order of the record's field table, integers as decoded (never through a double).
template <DeclaredRecord Record>
nlohmann::ordered_json recordJson(const Record& record) {
  return encodeRecord(record);
}

/// `value` as JSON text: two blanks per level, a line break at the end. Text that is not
/// valid UTF-8 is written with replacement characters instead of failing.
std::string renderJson(const nlohmann::ordered_json& value);

/// `value` as YAML text, with the program's YAML rules (keys in byte order, numbers as
/// written), a line break at the end.
std::string renderYaml(const nlohmann::ordered_json& value);

/// `value` in `format`; Table is not a form of this renderer and gives "".
std::string renderRecords(const nlohmann::ordered_json& value, OutputFormat format);

}  // namespace plyx::platform
