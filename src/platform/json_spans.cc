#include "platform/json_spans.h"

#include "util/json_tokens.h"

namespace plyx::platform {
namespace {

using util::JsonToken;
using util::JsonTokenizer;

// The parts of the container that `json` is, when it opens with `opening` and the whole text
// reads: each member's key token (or nothing, in an array) and value.
std::optional<std::vector<std::pair<JsonToken, std::string_view>>> parts(std::string_view json,
                                                                         JsonToken::Kind opening) {
  try {
    JsonTokenizer in(json);
    if (in.next().kind != opening) return std::nullopt;
    std::vector<std::pair<JsonToken, std::string_view>> read;
    for (JsonToken first = in.next(); !first.closes(); first = in.next()) {
      JsonToken key = first;
      if (first.kind == JsonToken::Kind::kKey) first = in.next();
      read.emplace_back(key, in.wholeValue(first));
    }
    in.next();  // only white space may follow
    return read;
  } catch (const util::JsonSyntaxError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<JsonMemberSpan>> objectMembers(std::string_view json) {
  const auto read = parts(json, JsonToken::Kind::kBeginObject);
  if (!read) return std::nullopt;
  std::vector<JsonMemberSpan> members;
  members.reserve(read->size());
  for (const auto& [key, value] : *read) {
    members.push_back({key.text.substr(1, key.text.size() - 2), value});
  }
  return members;
}

std::optional<std::vector<std::string_view>> arrayElements(std::string_view json) {
  const auto read = parts(json, JsonToken::Kind::kBeginArray);
  if (!read) return std::nullopt;
  std::vector<std::string_view> elements;
  elements.reserve(read->size());
  for (const auto& part : *read) elements.push_back(part.second);
  return elements;
}

}  // namespace plyx::platform
