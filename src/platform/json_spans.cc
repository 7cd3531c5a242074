#include "platform/json_spans.h"

#include <cstddef>

#include "platform/json_format.h"

namespace plyx::platform {
namespace {

bool isSpaceBetweenTokens(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks text that checkJson has accepted, so it only has to find where each value ends.
class SpanWalker {
 public:
  explicit SpanWalker(std::string_view json) : in_(json) {}

  void skipSpace() {
    while (pos_ < in_.size() && isSpaceBetweenTokens(in_[pos_])) ++pos_;
  }
  char peek() const { return in_[pos_]; }
  void step() { ++pos_; }

  std::string_view value() {
    const std::size_t start = pos_;
    skipValue();
    return in_.substr(start, pos_ - start);
  }

  // The text between the quotes of the string that starts here.
  std::string_view stringContent() {
    const std::size_t start = pos_ + 1;
    skipString();
    return in_.substr(start, pos_ - 1 - start);
  }

 private:
  void skipString() {
    for (++pos_; in_[pos_] != '"'; ++pos_) {
      if (in_[pos_] == '\\') ++pos_;
    }
    ++pos_;
  }

  void skipValue() {
    const char c = in_[pos_];
    if (c == '"') return skipString();
    if (c != '{' && c != '[') {
      while (pos_ < in_.size() && !isSpaceBetweenTokens(in_[pos_]) && in_[pos_] != ',' &&
             in_[pos_] != '}' && in_[pos_] != ']') {
        ++pos_;
      }
      return;
    }
    std::size_t depth = 0;
    do {
      const char d = in_[pos_];
      if (d == '"') {
        skipString();
        continue;
      }
      if (d == '{' || d == '[') ++depth;
      if (d == '}' || d == ']') --depth;
      ++pos_;
    } while (depth > 0);
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

// The walker placed just inside the container that `json` is, when it opens with `open`.
std::optional<SpanWalker> inside(std::string_view json, char open) {
  try {
    checkJson(json);
  } catch (const JsonIndentError&) {
    return std::nullopt;
  }
  SpanWalker walker(json);
  walker.skipSpace();
  if (walker.peek() != open) return std::nullopt;
  walker.step();
  walker.skipSpace();
  return walker;
}

}  // namespace

std::optional<std::vector<JsonMemberSpan>> objectMembers(std::string_view json) {
  auto walker = inside(json, '{');
  if (!walker) return std::nullopt;
  std::vector<JsonMemberSpan> members;
  while (walker->peek() != '}') {
    JsonMemberSpan member;
    member.key = walker->stringContent();
    walker->skipSpace();
    walker->step();  // the colon
    walker->skipSpace();
    member.value = walker->value();
    members.push_back(member);
    walker->skipSpace();
    if (walker->peek() == ',') walker->step();
    walker->skipSpace();
  }
  return members;
}

std::optional<std::vector<std::string_view>> arrayElements(std::string_view json) {
  auto walker = inside(json, '[');
  if (!walker) return std::nullopt;
  std::vector<std::string_view> elements;
  while (walker->peek() != ']') {
    elements.push_back(walker->value());
    walker->skipSpace();
    if (walker->peek() == ',') walker->step();
    walker->skipSpace();
  }
  return elements;
}

}  // namespace plyx::platform
