#include "platform/json_format.h"

#include <ostream>

#include "util/json_tokens.h"

namespace plyx::platform {
namespace {

using util::JsonToken;
using util::JsonTokenizer;

// What a writing re-indenter holds before handing it to its stream.
constexpr size_t kWrittenPiece = 64 * 1024;

// Writes each token as read, with a new line and indentation before every member or element
// and before the bracket that closes a container that has any.
class Reindenter {
 public:
  // With `sink` the output goes to it a piece at a time instead of being returned, without
  // the trailing white space.
  Reindenter(std::string_view indent, std::ostream* sink) : indent_(indent), sink_(sink) {}

  std::string run(std::string_view json) {
    JsonTokenizer in(json);
    size_t depth = 0;
    bool opened = false;   // the last token opened a container
    bool keyed = false;    // the last token was a key
    bool started = false;  // a token has been written
    for (JsonToken read = in.next();; read = in.next()) {
      if (read.kind == JsonToken::Kind::kEndOfText) {
        if (sink_ != nullptr) {
          flush();
          return {};
        }
        put(read.text);
        return std::move(out_);
      }
      if (read.closes()) {
        --depth;
        if (!opened) newline(depth);
      } else if (opened) {
        newline(depth);
      } else if (started && !keyed) {
        put(',');
        newline(depth);
      }
      put(read.text);
      if (read.kind == JsonToken::Kind::kKey) put(": ");
      if (read.opens()) ++depth;
      opened = read.opens();
      keyed = read.kind == JsonToken::Kind::kKey;
      started = true;
    }
  }

 private:
  void put(char c) { put(std::string_view(&c, 1)); }
  void put(std::string_view text) {
    out_.append(text);
    if (sink_ != nullptr && out_.size() >= kWrittenPiece) flush();
  }
  void flush() {
    sink_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }
  void newline(size_t depth) {
    put('\n');
    for (size_t i = 0; i < depth; ++i) put(indent_);
  }

  std::string_view indent_;
  std::ostream* sink_;
  std::string out_;
};

}  // namespace

// Output grows with the square of the nesting depth, so a bad body is refused before any of
// it is built.
std::string indentJson(std::string_view json, std::string_view indent) {
  checkJson(json);
  return Reindenter(indent, nullptr).run(json);
}

void writeIndentedJson(std::ostream& out, std::string_view json, std::string_view indent) {
  checkJson(json);
  Reindenter(indent, &out).run(json);
}

void checkJson(std::string_view json) {
  JsonTokenizer in(json);
  while (in.next().kind != JsonToken::Kind::kEndOfText) {
  }
}

std::string formatJsonLine(std::string_view body) {
  try {
    return indentJson(body, "\t");
  } catch (const JsonIndentError&) {
    return std::string(body);
  }
}

}  // namespace plyx::platform
