#include "platform/json_format.h"

#include <cstdio>
#include <ostream>
#include <vector>

namespace plyx::platform {
namespace {

// Deeper text is refused as not JSON: the output grows with the square of the depth.
constexpr size_t kMaxDepth = 10000;
// What a writing re-indenter holds before handing it to its stream.
constexpr size_t kWrittenPiece = 64 * 1024;

bool isJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string quoteChar(char c) {
  switch (c) {
    case '\'':
      return "'\\''";
    case '\n':
      return "'\\n'";
    case '\r':
      return "'\\r'";
    case '\t':
      return "'\\t'";
  }
  if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) {
    return std::string("'") + c + "'";
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "'\\x%02x'", static_cast<unsigned char>(c));
  return escaped;
}

// Walks the text, checking the grammar with an explicit stack (no recursion, so deep
// nesting in a hostile body cannot exhaust the call stack) and writing each token as read.
class Reindenter {
 public:
  // With `emit` false the text is only checked: output grows with the square of the
  // nesting depth, so a bad body is refused before any of it is built.
  Reindenter(std::string_view in, std::string_view indent, bool emit)
      : in_(in), indent_(indent), emit_(emit) {}

  // The output goes to `sink` a piece at a time instead of being returned, without the
  // trailing white space.
  void writeTo(std::ostream& sink) { sink_ = &sink; }

  std::string run() {
    skipSpace();
    readValue();
    while (!stack_.empty()) {
      skipSpace();
      char open = stack_.back();
      char c = next();
      if (c == ',') {
        put(',');
        newline(stack_.size());
        skipSpace();
        if (open == '{') readKey();
        readValue();
      } else if (c == (open == '{' ? '}' : ']')) {
        stack_.pop_back();
        newline(stack_.size());
        put(c);
      } else {
        fail(c, open == '{' ? "after object key:value pair" : "after array element");
      }
    }
    if (sink_ != nullptr) {
      flush();
      return {};
    }
    for (; pos_ < in_.size(); ++pos_) {
      if (!isJsonSpace(in_[pos_])) fail(in_[pos_], "after top-level value");
      put(in_[pos_]);
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(char c, const std::string& context) {
    throw JsonIndentError("invalid character " + quoteChar(c) + " " + context);
  }
  [[noreturn]] void failEnd() { throw JsonIndentError("unexpected end of JSON input"); }

  char next() {
    if (pos_ >= in_.size()) failEnd();
    return in_[pos_++];
  }
  char peek() {
    if (pos_ >= in_.size()) failEnd();
    return in_[pos_];
  }
  void skipSpace() {
    while (pos_ < in_.size() && isJsonSpace(in_[pos_])) ++pos_;
  }
  void put(char c) {
    if (!emit_) return;
    out_.push_back(c);
    if (sink_ != nullptr && out_.size() >= kWrittenPiece) flush();
  }
  void put(std::string_view text) {
    if (!emit_) return;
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

  // Reads a value; an opened container is left on the stack with its first member (if
  // any) already written, so the caller's loop continues inside it.
  void readValue() {
    for (;;) {
      char c = peek();
      if (c != '{' && c != '[') {
        readScalar();
        return;
      }
      if (stack_.size() >= kMaxDepth) throw JsonIndentError("exceeded max depth");
      ++pos_;
      put(c);
      skipSpace();
      char close = c == '{' ? '}' : ']';
      if (peek() == close) {
        ++pos_;
        put(close);
        return;
      }
      stack_.push_back(c);
      newline(stack_.size());
      if (c == '[') continue;
      readKey();
    }
  }

  void readKey() {
    char c = peek();
    if (c != '"') fail(c, "looking for beginning of object key string");
    readString();
    skipSpace();
    c = next();
    if (c != ':') fail(c, "after object key");
    put(": ");
    skipSpace();
  }

  void readScalar() {
    char c = peek();
    if (c == '"') return readString();
    if (c == '-' || isDigit(c)) return readNumber();
    if (c == 't') return readLiteral("true");
    if (c == 'f') return readLiteral("false");
    if (c == 'n') return readLiteral("null");
    fail(c, "looking for beginning of value");
  }

  void readString() {
    size_t start = pos_++;
    for (;;) {
      char c = next();
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20) fail(c, "in string literal");
      if (c != '\\') continue;
      c = next();
      if (c == 'u') {
        for (int i = 0; i < 4; ++i) {
          char h = next();
          if (!isHexDigit(h)) fail(h, "in \\u hexadecimal character escape");
        }
      } else if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos) {
        fail(c, "in string escape code");
      }
    }
    put(in_.substr(start, pos_ - start));
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  void readNumber() {
    size_t start = pos_;
    const auto digits = [&] {
      char c = peek();
      if (!isDigit(c)) fail(c, "in numeric literal");
      while (pos_ < in_.size() && isDigit(in_[pos_])) ++pos_;
    };
    if (in_[pos_] == '-') ++pos_;
    if (peek() == '0') {
      ++pos_;
    } else {
      digits();
    }
    if (pos_ < in_.size() && in_[pos_] == '.') {
      ++pos_;
      digits();
    }
    if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      digits();
    }
    put(in_.substr(start, pos_ - start));
  }

  void readLiteral(std::string_view word) {
    for (char expected : word) {
      char c = next();
      if (c != expected) fail(c, "in literal " + std::string(word));
    }
    put(word);
  }

  std::string_view in_;
  std::string_view indent_;
  bool emit_;
  size_t pos_ = 0;
  std::string out_;
  std::ostream* sink_ = nullptr;
  std::vector<char> stack_;
};

}  // namespace

std::string indentJson(std::string_view json, std::string_view indent) {
  Reindenter(json, indent, false).run();
  return Reindenter(json, indent, true).run();
}

void writeIndentedJson(std::ostream& out, std::string_view json, std::string_view indent) {
  Reindenter(json, indent, false).run();
  Reindenter writer(json, indent, true);
  writer.writeTo(out);
  writer.run();
}

void checkJson(std::string_view json) { Reindenter(json, "", false).run(); }

std::string formatJsonLine(std::string_view body) {
  try {
    return indentJson(body, "\t");
  } catch (const JsonIndentError&) {
    return std::string(body);
  }
}

}  // namespace plyx::platform
