/*
 * Each function forwards to a single nlohmann::json or nlohmann::ordered_json call with the same
 * arguments. Parse errors therefore surface either as the library's exceptions or as discarded
 * values. Dump errors follow the chosen error handler.
 */
#include "util/json_text.h"

namespace plyx::util {

nlohmann::json parseJson(std::string_view text) {
  return nlohmann::json::parse(text);
}

nlohmann::json parseJsonOrDiscarded(std::string_view text) {
  // With no callback and exceptions turned off (false), text that is not JSON yields a value whose
  // is_discarded() is true instead of a parse_error.
  return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
  return nlohmann::ordered_json::parse(text);
}

nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text) {
  return nlohmann::ordered_json::parse(text, nullptr, false);
}

bool isJsonText(std::string_view text) {
  return nlohmann::json::accept(text);
}

std::string dumpJson(const nlohmann::json& value, int indent, char indentChar,
                     nlohmann::json::error_handler_t onInvalidText) {
  return value.dump(indent, indentChar, false, onInvalidText);
}

std::string dumpJson(const nlohmann::ordered_json& value, int indent, char indentChar,
                     nlohmann::json::error_handler_t onInvalidText) {
  return value.dump(indent, indentChar, false, onInvalidText);
}

std::string dumpJsonReplacingInvalid(const nlohmann::json& value, int indent, char indentChar) {
  return dumpJson(value, indent, indentChar, nlohmann::json::error_handler_t::replace);
}

std::string dumpJsonReplacingInvalid(const nlohmann::ordered_json& value, int indent,
                                     char indentChar) {
  return dumpJson(value, indent, indentChar, nlohmann::json::error_handler_t::replace);
}

}  // namespace plyx::util
