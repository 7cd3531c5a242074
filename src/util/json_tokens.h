#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace plyx::util {

// Error style: JsonTokenizer throws JsonSyntaxError for text that is not one JSON value.

/// The deepest nesting of objects and arrays that JSON text read here may have; deeper text
/// is refused as not JSON. What is made of a document (an indented copy grows with the
/// square of the depth) stays bounded, and every reader keeps its own stack of open
/// containers, never the call stack.
inline constexpr std::size_t kMaxJsonDepth = 10000;

/// Text that is not exactly one JSON value; the message says what was found where, as
/// "invalid character 'x' after array element".
class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A token of JSON text as it stands in the text.
struct JsonToken {
  enum class Kind {
    kBeginObject,
    kEndObject,
    kBeginArray,
    kEndArray,
    kKey,      // a member's key (its ":" is read with it)
    kString,   // a string value
    kNumber,   // a number value
    kLiteral,  // true, false or null
    kEndOfText,
  };
  Kind kind;
  /// The token's bytes: strings and keys with their quotes and escapes, numbers as written,
  /// the bracket of a container; for kEndOfText the white space after the value.
  std::string_view text;

  bool opens() const { return kind == Kind::kBeginObject || kind == Kind::kBeginArray; }
  bool closes() const { return kind == Kind::kEndObject || kind == Kind::kEndArray; }
};

/// Reads the tokens of one JSON value one at a time, checking the grammar as it goes (white
/// space around tokens allowed, nesting up to kMaxJsonDepth). Nothing is copied: tokens point
/// into the text. Throws JsonSyntaxError at the first token that is wrong.
class JsonTokenizer {
 public:
  /// Reads the value that starts at `from` (white space before it skipped).
  explicit JsonTokenizer(std::string_view text, std::size_t from = 0);

  /// The next token; after the value, kEndOfText once the rest of the text is found blank.
  JsonToken next();

  /// Reads the rest of the value whose first token `first` is (the last one read) and returns
  /// the value's text.
  std::string_view wholeValue(const JsonToken& first);

  /// Where the value being read starts, once the white space before it is skipped.
  std::size_t offset() const { return at_; }

 private:
  enum class Expect { kValue, kKey, kAfterValue, kEmptyClose, kNothing };

  [[noreturn]] void fail(char c, std::string_view context) const;
  char nextChar();
  char peekChar() const;
  void skipSpace();
  JsonToken value();
  JsonToken key();
  JsonToken afterValue();
  JsonToken token(JsonToken::Kind kind, std::size_t start);
  void readString();
  void readNumber();
  void readLiteral(std::string_view word);
  void readDigits();

  std::string_view in_;
  std::size_t at_;
  Expect expect_ = Expect::kValue;
  std::vector<char> open_;  // the opening brackets of the containers being read
};

}  // namespace plyx::util
