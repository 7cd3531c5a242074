/*
 * Maps the --output word to a format and forwards YAML writing to the JSON-to-YAML utility.
 */
#include "platform/output/record_output.h"

#include "util/json_yaml.h"

namespace plyx::platform {

std::optional<OutputFormat> parseOutputFormat(std::string_view word) {
  if (word == "table") return OutputFormat::Table;
  if (word == "json") return OutputFormat::Json;
  if (word == "yaml") return OutputFormat::Yaml;
  // Matching is exact and case-sensitive, so "JSON" is refused.
  return std::nullopt;
}

void writeYaml(std::ostream& out, std::string_view json) {
  util::writeJsonAsYaml(out, json);
}

}  // namespace plyx::platform
