#include "platform/record.h"

#include "util/json_text.h"
#include "util/json_yaml.h"

namespace plyx::platform::record_detail {

// Parses JSON while the callback decides which values are kept.
nlohmann::json parseKeeping(std::string_view text, const nlohmann::json::parser_callback_t& keep) {
  return nlohmann::json::parse(text.begin(), text.end(), keep);
}

nlohmann::json parseKeeping(util::PageReleasingReader& text,
                            const nlohmann::json::parser_callback_t& keep) {
  // Parses by iterating the reader from begin to end, without first gathering the text into one
  // string.
  return nlohmann::json::parse(text.begin(), text.end(), keep);
}

// Renders an encoded record as YAML by way of JSON text.
std::string yamlText(const nlohmann::ordered_json& encoded) {
  return util::jsonToYaml(util::dumpJsonReplacingInvalid(encoded));
}

}  // namespace plyx::platform::record_detail
