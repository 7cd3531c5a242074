#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output/record_json_writer.h"
#include "platform/record.h"

namespace plyx::platform {

/// The forms a read command can print its records in. `Table` is the command's own form for
/// people (a table, a text or a YAML definition); the others are for scripts.
enum class OutputFormat { Table, Json, Yaml };

/// The format named by the word of --output ("table", "json", "yaml"), or nothing.
std::optional<OutputFormat> parseOutputFormat(std::string_view word);

/// The words parseOutputFormat accepts, in the order help lists them.
inline constexpr const char* kOutputFormatWords[] = {"table", "json", "yaml"};

/// Writes YAML text, with the program's YAML rules (keys in byte order, numbers as written)
/// and a line break at the end, made from JSON text as it is read: nothing of the document
/// is built (nothing is written when the JSON does not read). Throws util::JsonToYamlError.
void writeYaml(std::ostream& out, std::string_view json);

}  // namespace plyx::platform
