/*
 * Converts definition YAML into a JSON document and supports decoding it into records. The YAML
 * module reports containers and scalars as events, and JsonBuilder assembles them into one
 * nlohmann::json value, typing plain scalars with plainScalar on the way. readDefinitionText and
 * definitionJson turn file and parser failures into DefinitionError with the matching stage.
 * definitionText gives a scalar's text for string members. DefinitionDecoding::find looks a key up
 * exactly first, then ignoring ASCII case.
 */
#include "platform/definition/definition_reader.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "modules/yaml_module.h"
#include "util/files.h"

namespace plyx::platform {
namespace {

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isOctalDigit(char c) {
  return c >= '0' && c <= '7';
}
bool isHexadecimalDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <class Predicate>
bool allOf(std::string_view text, Predicate predicate) {
  // An empty run counts as no match, so "0x" alone falls through to isDecimalNumber, fails there
  // and stays text rather than becoming zero.
  if (text.empty()) return false;
  for (char c : text) {
    if (!predicate(c)) return false;
  }
  return true;
}

std::size_t countDigits(std::string_view text, std::size_t from) {
  std::size_t n = 0;
  while (from + n < text.size() && isDecimalDigit(text[from + n])) ++n;
  return n;
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool isDecimalNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = countDigits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = countDigits(text, at);
    at += fraction;
  }
  // A sign or a lone "." with no digit on either side is no number, while "5." and ".5" both are.
  if (whole == 0 && fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = countDigits(text, at);
    // An "e" needs at least one exponent digit, so "1e" stays text.
    if (exponent == 0) return false;
    at += exponent;
  }
  // Any character left over, as in "1.2.3" or "12abc", rejects the whole text.
  return at == text.size();
}

template <class Number>
std::optional<Number> parseNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed. A value beyond the type's range gives an error, and so
  // nullopt, letting the caller try a wider type.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseDouble(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A plain scalar typed by the YAML 1.2 core schema; nulls never get here (the parser has
// made them null nodes already).
nlohmann::json plainScalar(const std::string& text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  const std::string_view view = text;
  if (view.starts_with("0o") && allOf(view.substr(2), isOctalDigit)) {
    if (auto value = parseNumber<std::uint64_t>(view.substr(2), 8)) return *value;
    // An octal or hexadecimal number beyond 64 bits stays text; it is never widened to a double as
    // a decimal one is.
    return text;
  }
  if (view.starts_with("0x") && allOf(view.substr(2), isHexadecimalDigit)) {
    if (auto value = parseNumber<std::uint64_t>(view.substr(2), 16)) return *value;
    return text;
  }
  if (!isDecimalNumber(view)) return text;
  // from_chars takes a minus sign but no plus sign.
  const std::string_view number = view.starts_with('+') ? view.substr(1) : view;
  const std::string_view digits = number.starts_with('-') ? number.substr(1) : number;
  // Plain integers try the signed type first, then the unsigned one, so 18446744073709551615 is
  // kept exact as unsigned. A fraction, an exponent or anything larger goes on to double.
  if (allOf(digits, isDecimalDigit)) {
    if (auto value = parseNumber<std::int64_t>(number)) return *value;
    if (auto value = parseNumber<std::uint64_t>(number)) return *value;
  }
  if (auto value = parseDouble(number)) return *value;
  return text;  // beyond the range of a double
}

// Builds the JSON document from the YAML module's events, typing plain scalars on the way.
class JsonBuilder {
 public:
  // Each callback gets `this` back as its state, so the builder must outlive the read that uses
  // these events. Opening a container adds it to its parent and pushes its address; closing pops
  // it.
  PlyxYamlEvents events() {
    return {this,
            [](void* state, int mapping) {
              auto& self = *static_cast<JsonBuilder*>(state);
              self.open_.push_back(
                  &self.add(mapping ? nlohmann::json::object() : nlohmann::json::array()));
            },
            [](void* state) { static_cast<JsonBuilder*>(state)->open_.pop_back(); },
            [](void* state, int kind, const char* text, std::size_t size) {
              static_cast<JsonBuilder*>(state)->scalar(kind, std::string(text, size));
            }};
  }
  nlohmann::json take() { return std::move(document_); }

 private:
  void scalar(int kind, std::string text) {
    switch (kind) {
      case kPlyxYamlKey:
        // A key is held until the next value arrives, which add then stores under it in the
        // innermost object.
        key_ = std::move(text);
        return;
      case kPlyxYamlPlain:
        add(plainScalar(text));
        return;
      case kPlyxYamlText:
        // Quoted, block and tagged text is kept as written and never typed.
        add(std::move(text));
        return;
      default:
        // Any other kind of scalar becomes null.
        add(nullptr);
    }
  }

  // Only the innermost open container grows, so the pointers to those around it stay good.
  nlohmann::json& add(nlohmann::json value) {
    // With nothing open, the value becomes the whole document. The returned reference lets a newly
    // opened container's address be pushed onto open_.
    if (open_.empty()) return document_ = std::move(value);
    nlohmann::json& container = *open_.back();
    // A repeated key keeps its last value.
    if (container.is_object()) return container[key_] = std::move(value);
    container.push_back(std::move(value));
    return container.back();
  }

  nlohmann::json document_;
  std::vector<nlohmann::json*> open_;
  std::string key_;
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string readDefinitionText(const std::string& path) {
  try {
    return util::readFile(path);
  } catch (const std::system_error& e) {
    // The file system's text becomes the cause of a Read-stage error.
    throw DefinitionError(DefinitionError::Stage::Read, e.what());
  }
}

nlohmann::json definitionJson(std::string_view yaml) {
  JsonBuilder builder;
  std::string error;
  // A nonzero status means the YAML did not convert. The module's message, gathered in `error`,
  // becomes the Decode error's cause.
  if (modules::yaml().read(yaml.data(), yaml.size(), builder.events(), modules::appendTo(error)) !=
      0) {
    throw DefinitionError(DefinitionError::Stage::Decode, error);
  }
  return builder.take();
}

std::string definitionText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: {
      char buffer[32];
      // to_chars without a format writes the shortest text that reads back to the same double.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
      return std::string(buffer, result.ptr);
    }
    default:
      // Null, objects and arrays all raise the library's wrong-type error, so callers catch it
      // with the other decoding failures.
      throw nlohmann::json::type_error::create(
          302, std::string("type must be string, but is ") + value.type_name(), nullptr);
  }
}

const nlohmann::json* DefinitionDecoding::find(const nlohmann::json& object, std::string_view key) {
  // An exact key wins over every case variant.
  if (const auto exact = object.find(key); exact != object.end()) return &*exact;
  // Objects iterate in byte order of their keys, so the last match is the last spelling.
  const nlohmann::json* match = nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // For example, looking up "name" among "NAME" and "Name" meets "NAME" first (0x41 sorts before
    // 0x61), so "Name" is the match kept.
    if (equalsIgnoringAsciiCase(it.key(), key)) match = &it.value();
  }
  return match;
}

}  // namespace plyx::platform
