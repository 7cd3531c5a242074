#include "platform/output/record_output.h"

#include "util/json_yaml.h"

namespace plyx::platform {

std::optional<OutputFormat> parseOutputFormat(std::string_view word) {
  if (word == "table") return OutputFormat::Table;
  if (word == "json") return OutputFormat::Json;
  if (word == "yaml") return OutputFormat::Yaml;
  return std::nullopt;
}

std::string yamlFromJson(std::string_view json) {
  std::string yaml = util::jsonToYaml(json);
  if (!yaml.empty() && yaml.back() != '\n') yaml += '\n';
  return yaml;
}

}  // namespace plyx::platform
