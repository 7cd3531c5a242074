#include "platform/output/record_output.h"

#include "util/json_yaml.h"

namespace plyx::platform {

std::optional<OutputFormat> parseOutputFormat(std::string_view word) {
  if (word == "table") return OutputFormat::Table;
  if (word == "json") return OutputFormat::Json;
  if (word == "yaml") return OutputFormat::Yaml;
  return std::nullopt;
}

std::string renderJson(const nlohmann::ordered_json& value) {
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string renderYaml(const nlohmann::ordered_json& value) {
  std::string yaml = util::JsonToYaml(
      value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (!yaml.empty() && yaml.back() != '\n') yaml += '\n';
  return yaml;
}

std::string renderRecords(const nlohmann::ordered_json& value, OutputFormat format) {
  switch (format) {
    case OutputFormat::Json: return renderJson(value);
    case OutputFormat::Yaml: return renderYaml(value);
    case OutputFormat::Table: return "";
  }
  return "";
}

}  // namespace plyx::platform
