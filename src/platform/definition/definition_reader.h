#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "util/json_text.h"

namespace plyx::platform {

// Definition files (apps, workflows, jobs) are YAML documents read in two steps: the YAML
// is converted to JSON, then the JSON is decoded into records with DefinitionDecoding
// (platform/definition/definition.h puts the steps together).

/// Why a definition could not be read. `stage()` tells whether the file could not be read
/// or its content not be decoded, so that callers wrap the two in their own messages;
/// what() is the cause alone (the file system's, the YAML parser's or the decoder's text).
class DefinitionError : public std::runtime_error {
 public:
  enum class Stage {
    Read,    ///< the file could not be read
    Decode,  ///< the content is no valid YAML or does not fit the record
  };
  DefinitionError(Stage stage, const std::string& cause)
      : std::runtime_error(cause), stage_(stage) {}
  Stage stage() const { return stage_; }

 private:
  Stage stage_;
};

/// The whole content of a definition file. Throws DefinitionError (Read).
std::string readDefinitionText(const std::string& path);

/// The first document of `yaml` as JSON. Mappings become objects (a repeated key keeps its
/// last value), sequences arrays. Quoted and block scalars, and scalars tagged !!str, stay
/// text exactly as written. Other scalars are typed by the YAML 1.2 core schema: null, ~
/// and nothing become null; true and false (also Capitalised or UPPER) booleans; decimal,
/// 0o octal and 0x hexadecimal integers and decimal fractions numbers (an integer beyond 64
/// bits a double); everything else, the infinities and NaN included (JSON has no such
/// numbers), stays text. An empty document is null. Throws DefinitionError (Decode) for
/// YAML that does not parse, a key that is not a scalar, or a document nested or expanded
/// (through aliases) beyond sane limits.
nlohmann::json definitionJson(std::string_view yaml);

/// The text form of a JSON scalar where a record holds text: text as it is, booleans as
/// "true" and "false", integers in decimal, other numbers in their shortest round-trip form
/// (1.0 gives "1", 1.50 "1.5", 1e-7 "1e-07"). Throws nlohmann::json::type_error for an
/// object or an array.
std::string definitionText(const nlohmann::json& value);

/// The value of an integer member: a JSON integer within the member's range. A fraction
/// (1.5) or a number beyond the range is a decoding failure, never silently cut to fit.
/// Throws nlohmann::json::exception.
template <class Integer>
Integer definitionInteger(const nlohmann::json& value) {
  if (!value.is_number()) {
    throw nlohmann::json::type_error::create(
        302, std::string("type must be number, but is ") + value.type_name(), nullptr);
  }
  if (!value.is_number_integer()) {
    throw nlohmann::json::type_error::create(
        302, "type must be a whole number, but is " + util::dumpJson(value), nullptr);
  }
  const bool fits = value.is_number_unsigned() ? std::in_range<Integer>(value.get<std::uint64_t>())
                                               : std::in_range<Integer>(value.get<std::int64_t>());
  if (!fits) {
    throw nlohmann::json::out_of_range::create(
        406, "number " + util::dumpJson(value) + " is out of range", nullptr);
  }
  return static_cast<Integer>(value.get<std::int64_t>());
}

/// How definition documents are decoded by the field tables of platform/record.h: a key
/// matches a field by its exact name, otherwise by its name ignoring ASCII case; a number
/// or boolean where the record holds text is taken in its text form (definitionText); an
/// integer member takes only an integer in its range (definitionInteger).
/// Where a field's name appears in several spellings and none is exact, the spelling last
/// in byte order wins, whatever the order in the file, so the outcome does not depend on
/// how the YAML was laid out.
struct DefinitionDecoding {
  static const nlohmann::json* find(const nlohmann::json& object, std::string_view key);
  template <class Member>
  static void decodeLeaf(const nlohmann::json& value, Member& out) {
    if constexpr (std::is_same_v<Member, std::string>) {
      out = definitionText(value);
    } else if constexpr (std::is_integral_v<Member> && !std::is_same_v<Member, bool>) {
      out = definitionInteger<Member>(value);
    } else {
      value.get_to(out);
    }
  }
};

}  // namespace plyx::platform
