#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace plyx::util {

// Reading and writing JSON text instantiate the largest templates of the JSON library: every
// file that parsed or dumped on its own paid seconds of compile time for the same code. These
// functions are that code, compiled once (library plyx_json_text, which the emulator links too).
// They behave exactly as the library calls they stand for.

/// nlohmann::json::parse(text): throws nlohmann::json::parse_error.
nlohmann::json parseJson(std::string_view text);
/// nlohmann::json::parse(text, nullptr, false): a discarded value when `text` is no JSON.
nlohmann::json parseJsonOrDiscarded(std::string_view text);
/// The same two for documents whose key order matters.
nlohmann::ordered_json parseOrderedJson(std::string_view text);
nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text);
/// nlohmann::json::accept(text).
bool isJsonText(std::string_view text);

/// value.dump(indent, indentChar, false, onInvalidText).
std::string dumpJson(
    const nlohmann::json& value, int indent = -1, char indentChar = ' ',
    nlohmann::json::error_handler_t onInvalidText = nlohmann::json::error_handler_t::strict);
std::string dumpJson(
    const nlohmann::ordered_json& value, int indent = -1, char indentChar = ' ',
    nlohmann::json::error_handler_t onInvalidText = nlohmann::json::error_handler_t::strict);

/// dumpJson with text that is not valid UTF-8 written as replacement characters: what goes to
/// the platform, the console and files, where one bad byte must not fail the command.
std::string dumpJsonReplacingInvalid(const nlohmann::json& value, int indent = -1,
                                     char indentChar = ' ');
std::string dumpJsonReplacingInvalid(const nlohmann::ordered_json& value, int indent = -1,
                                     char indentChar = ' ');

}  // namespace plyx::util
