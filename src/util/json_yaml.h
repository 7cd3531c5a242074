#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::util {

// Error style: jsonToYaml throws JsonToYamlError for input that is not one JSON value.

/// JSON input that cannot be converted; the message says where parsing stopped.
class JsonToYamlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Writes a JSON document as block-style YAML for definition files and the console: two
/// blanks per mapping level, sequence items "- " at the indentation of their key, the
/// members of every object sorted by byte value (a repeated key keeps its last value),
/// numbers exactly as written in the JSON (large ids are not rounded), and strings quoted
/// when plain text would read back as another type or break the syntax. Empty input gives
/// empty output. Throws JsonToYamlError.
std::string jsonToYaml(std::string_view json);

/// Writes the same text as jsonToYaml to `out` as it is made, reading the JSON in place:
/// memory stays near the largest object's members rather than a tree of the document (a
/// document nested deeper than a few dozen levels is written from a tree). Nothing is
/// written when the JSON does not read. Throws JsonToYamlError.
void writeJsonAsYaml(std::ostream& out, std::string_view json);

}  // namespace plyx::util
