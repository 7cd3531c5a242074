#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace plyx::platform {

// The parts of a JSON text as they stand in it, so that an answer can be taken apart and put
// together again without a parse and re-serialisation changing its tokens (1.50 staying
// 1.50, 1e3 staying 1e3, a 30-digit integer staying whole). The views point into the text.

/// A member of an object: its key as written between the quotes (escapes not undone) and its
/// value's text.
struct JsonMemberSpan {
  std::string_view key;
  std::string_view value;
};

/// The members of `json` in order, when it is one JSON object; nothing for any other text.
std::optional<std::vector<JsonMemberSpan>> objectMembers(std::string_view json);

/// The elements of `json` in order, when it is one JSON array; nothing for any other text.
std::optional<std::vector<std::string_view>> arrayElements(std::string_view json);

}  // namespace plyx::platform
