/*
 * Pulls the tokens of one JSON value one call at a time. Each next() looks at expect_ to pick the
 * grammar step, reads one token through value(), key() or afterValue(), and sets expect_ for the
 * call after. open_ holds the brackets of the containers still open, so nesting is followed
 * without recursion and capped at kMaxJsonDepth. An empty container is spotted right after its
 * opening bracket and is never pushed; its closing bracket comes from the next call through
 * kEmptyClose. Tokens are views into the input.
 */
#include "util/json_tokens.h"

#include <cstdio>
#include <string>

namespace plyx::util {
namespace {

bool isSpaceBetweenTokens(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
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
  // Printable ASCII is shown as it stands, and any other byte as a hex escape: byte 0x01 gives
  // '\x01', seven characters plus the terminator in the 8-byte buffer.
  if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) {
    return std::string("'") + c + "'";
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "'\\x%02x'", static_cast<unsigned char>(c));
  return escaped;
}

char closingBracket(char open) {
  return open == '{' ? '}' : ']';
}

}  // namespace

JsonTokenizer::JsonTokenizer(std::string_view text, std::size_t from) : in_(text), at_(from) {
  skipSpace();
}

void JsonTokenizer::fail(char c, std::string_view context) const {
  throw JsonSyntaxError("invalid character " + quoteChar(c) + " " + std::string(context));
}

char JsonTokenizer::nextChar() {
  const char c = peekChar();
  ++at_;
  return c;
}

char JsonTokenizer::peekChar() const {
  // Every read past the end becomes this one error, so the readers below need no bounds checks of
  // their own.
  if (at_ >= in_.size()) throw JsonSyntaxError("unexpected end of JSON input");
  return in_[at_];
}

void JsonTokenizer::skipSpace() {
  while (at_ < in_.size() && isSpaceBetweenTokens(in_[at_])) ++at_;
}

JsonToken JsonTokenizer::token(JsonToken::Kind kind, std::size_t start) {
  return {kind, in_.substr(start, at_ - start)};
}

JsonToken JsonTokenizer::next() {
  switch (expect_) {
    case Expect::kValue:
      return value();
    case Expect::kKey:
      return key();
    case Expect::kAfterValue:
      return afterValue();
    case Expect::kEmptyClose: {
      // value() only peeked at this closing bracket, so at_ still points at it.
      const std::size_t start = at_++;
      expect_ = open_.empty() ? Expect::kNothing : Expect::kAfterValue;
      return token(in_[start] == '}' ? JsonToken::Kind::kEndObject : JsonToken::Kind::kEndArray,
                   start);
    }
    case Expect::kNothing:
      break;
  }
  // Only white space may follow the top-level value; `start` marks it so kEndOfText carries that
  // white space.
  const std::size_t start = at_;
  for (; at_ < in_.size(); ++at_) {
    if (!isSpaceBetweenTokens(in_[at_])) fail(in_[at_], "after top-level value");
  }
  return token(JsonToken::Kind::kEndOfText, start);
}

JsonToken JsonTokenizer::value() {
  const std::size_t start = at_;
  const char c = peekChar();
  if (c == '{' || c == '[') {
    // The depth is checked before anything is pushed, so open_ never holds more than kMaxJsonDepth
    // brackets; an opening bracket at that depth throws even when its container would be empty.
    if (open_.size() >= kMaxJsonDepth) throw JsonSyntaxError("exceeded max depth");
    ++at_;
    const JsonToken opened =
        token(c == '{' ? JsonToken::Kind::kBeginObject : JsonToken::Kind::kBeginArray, start);
    skipSpace();
    if (peekChar() == closingBracket(c)) {
      expect_ = Expect::kEmptyClose;
    } else {
      open_.push_back(c);
      expect_ = c == '{' ? Expect::kKey : Expect::kValue;
    }
    return opened;
  }
  JsonToken::Kind kind = JsonToken::Kind::kLiteral;
  if (c == '"') {
    readString();
    kind = JsonToken::Kind::kString;
  } else if (c == '-' || isDecimalDigit(c)) {
    readNumber();
    kind = JsonToken::Kind::kNumber;
  } else if (c == 't') {
    readLiteral("true");
  } else if (c == 'f') {
    readLiteral("false");
  } else if (c == 'n') {
    readLiteral("null");
  } else {
    fail(c, "looking for beginning of value");
  }
  // At the top level a scalar ends the value; inside a container the next call expects a comma or
  // a closing bracket.
  expect_ = open_.empty() ? Expect::kNothing : Expect::kAfterValue;
  return token(kind, start);
}

JsonToken JsonTokenizer::key() {
  const std::size_t start = at_;
  char c = peekChar();
  if (c != '"') fail(c, "looking for beginning of object key string");
  readString();
  const JsonToken read = token(JsonToken::Kind::kKey, start);
  skipSpace();
  // The colon is consumed with the key, so the next kValue call starts right on the member's
  // value.
  c = nextChar();
  if (c != ':') fail(c, "after object key");
  skipSpace();
  expect_ = Expect::kValue;
  return read;
}

JsonToken JsonTokenizer::afterValue() {
  skipSpace();
  const char open = open_.back();
  const std::size_t start = at_;
  const char c = nextChar();
  if (c == ',') {
    skipSpace();
    expect_ = open == '{' ? Expect::kKey : Expect::kValue;
    // A comma yields no token of its own: one further call reads the key or element after it, so a
    // trailing comma as in "[1,]" fails there on the ']'.
    return next();
  }
  if (c != closingBracket(open)) {
    fail(c, open == '{' ? "after object key:value pair" : "after array element");
  }
  open_.pop_back();
  expect_ = open_.empty() ? Expect::kNothing : Expect::kAfterValue;
  return token(open == '{' ? JsonToken::Kind::kEndObject : JsonToken::Kind::kEndArray, start);
}

std::string_view JsonTokenizer::wholeValue(const JsonToken& first) {
  // first.text points into in_, so the pointer difference is its offset. level counts the open
  // containers: for "[1,[2]]" it runs 1, 2, 1, 0. A scalar gives 0, and only that token is
  // returned.
  const std::size_t start = static_cast<std::size_t>(first.text.data() - in_.data());
  for (std::size_t level = first.opens() ? 1 : 0; level > 0;) {
    const JsonToken read = next();
    if (read.opens()) ++level;
    if (read.closes()) --level;
  }
  return in_.substr(start, at_ - start);
}

void JsonTokenizer::readString() {
  // The increment skips the opening quote, which value() and key() only peeked at.
  for (++at_;;) {
    char c = nextChar();
    if (c == '"') return;
    // Raw control characters below 0x20 must be escaped inside JSON strings.
    if (static_cast<unsigned char>(c) < 0x20) fail(c, "in string literal");
    if (c != '\\') continue;
    c = nextChar();
    if (c == 'u') {
      for (int i = 0; i < 4; ++i) {
        const char h = nextChar();
        if (!isHexDigit(h)) fail(h, "in \\u hexadecimal character escape");
      }
    } else if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos) {
      fail(c, "in string escape code");
    }
  }
}

void JsonTokenizer::readDigits() {
  const char c = peekChar();
  if (!isDecimalDigit(c)) fail(c, "in numeric literal");
  while (at_ < in_.size() && isDecimalDigit(in_[at_])) ++at_;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
void JsonTokenizer::readNumber() {
  if (in_[at_] == '-') ++at_;
  // A leading zero stands alone: in "012" reading stops after the 0, and the '1' then fails as a
  // character after the value.
  if (peekChar() == '0') {
    ++at_;
  } else {
    readDigits();
  }
  if (at_ < in_.size() && in_[at_] == '.') {
    ++at_;
    readDigits();
  }
  if (at_ < in_.size() && (in_[at_] == 'e' || in_[at_] == 'E')) {
    ++at_;
    if (peekChar() == '+' || peekChar() == '-') ++at_;
    readDigits();
  }
}

void JsonTokenizer::readLiteral(std::string_view word) {
  for (char expected : word) {
    const char c = nextChar();
    // "nulx" fails on 'x' "in literal null", while "nul" at the end of the text gives the
    // end-of-input error.
    if (c != expected) fail(c, "in literal " + std::string(word));
  }
}

}  // namespace plyx::util
