#include "util/json_yaml.h"

#include "util/json_text.h"
#include "util/large_stack.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <ostream>
#include <set>
#include <vector>

namespace plyx::util {
namespace {

struct Node {
  enum class Kind { kNull, kBool, kNumber, kString, kObject, kArray };
  Kind kind = Kind::kNull;
  std::string text;               // number as written, string value, "true" or "false"
  std::vector<std::string> keys;  // object members, parallel to `children`
  std::vector<Node> children;     // object values or array items
};

// Deeper documents are refused: building, writing and freeing a tree recurse once per level.
constexpr size_t kMaxDepth = 10000;

// Builds the document tree from parser events, keeping the text of every number.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  Node root;
  std::string error;

  bool null() override { return add(Node{Node::Kind::kNull}); }
  bool boolean(bool value) override {
    return add(Node{Node::Kind::kBool, value ? "true" : "false"});
  }
  bool number_integer(number_integer_t value) override {
    return add(Node{Node::Kind::kNumber, std::to_string(value)});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return add(Node{Node::Kind::kNumber, std::to_string(value)});
  }
  bool number_float(number_float_t, const string_t& text) override {
    return add(Node{Node::Kind::kNumber, text});
  }
  bool string(string_t& value) override { return add(Node{Node::Kind::kString, value}); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Node::Kind::kObject); }
  bool key(string_t& name) override {
    pendingKey_ = name;
    return true;
  }
  bool end_object() override {
    sortMembers(*open_.back());
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return open(Node::Kind::kArray); }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  bool add(Node node) { return place(std::move(node)) != nullptr; }

  Node* place(Node node) {
    if (open_.empty()) {
      root = std::move(node);
      return &root;
    }
    Node& parent = *open_.back();
    if (parent.kind == Node::Kind::kObject) parent.keys.push_back(std::move(pendingKey_));
    parent.children.push_back(std::move(node));
    return &parent.children.back();
  }

  bool open(Node::Kind kind) {
    if (open_.size() >= kMaxDepth) {
      error = "exceeded max depth";
      return false;
    }
    // Only the innermost open node gains children, so pointers to open nodes stay valid.
    open_.push_back(place(Node{kind}));
    return true;
  }

  static void sortMembers(Node& object) {
    std::vector<size_t> order(object.keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return object.keys[a] < object.keys[b]; });
    std::vector<std::string> keys;
    std::vector<Node> children;
    for (size_t i = 0; i < order.size(); ++i) {
      // Of a run of equal keys only the last one read counts, as in a map.
      if (i + 1 < order.size() && object.keys[order[i]] == object.keys[order[i + 1]]) continue;
      keys.push_back(std::move(object.keys[order[i]]));
      children.push_back(std::move(object.children[order[i]]));
    }
    object.keys = std::move(keys);
    object.children = std::move(children);
  }

  std::vector<Node*> open_;
  std::string pendingKey_;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Consumes characters accepted by `accept` from `at`; returns how many.
template <typename Accept>
size_t skipWhile(std::string_view text, size_t& at, Accept accept) {
  size_t start = at;
  while (at < text.size() && accept(text[at])) ++at;
  return at - start;
}

bool allOf(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// Plain numbers under YAML 1.1 or 1.2 rules: based integers, decimals with underscores,
// base-60 forms, floats and infinities. Written out by hand: a regular expression engine
// that backtracks recursively could exhaust the stack on a long string of digits.
bool readsAsNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text == ".inf" || text == ".Inf" || text == ".INF") return true;
  if (text.starts_with("0b")) return allOf(text.substr(2), "01_");
  if (text.starts_with("0x")) return allOf(text.substr(2), "0123456789abcdefABCDEF_");
  if (text.starts_with("0o")) return allOf(text.substr(2), "01234567_");
  const auto digitOrUnderscore = [](char c) { return isDigit(c) || c == '_'; };
  size_t at = 0;
  if (at < text.size() && isDigit(text[at])) {
    skipWhile(text, at, digitOrUnderscore);
    while (at < text.size() && text[at] == ':') {
      ++at;
      if (at + 1 < text.size() && text[at] >= '0' && text[at] <= '5' && isDigit(text[at + 1])) {
        at += 2;
      } else if (at < text.size() && isDigit(text[at])) {
        ++at;
      } else {
        return false;
      }
    }
    if (at < text.size() && text[at] == '.') {
      ++at;
      skipWhile(text, at, digitOrUnderscore);
    }
  } else if (at < text.size() && text[at] == '.') {
    ++at;
    if (skipWhile(text, at, digitOrUnderscore) == 0) return false;
  } else {
    return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (skipWhile(text, at, isDigit) == 0) return false;
  }
  return at == text.size();
}

// "YYYY-M-D" at the start: read as a date or time stamp.
bool readsAsDate(std::string_view text) {
  size_t at = 0;
  if (skipWhile(text, at, isDigit) != 4 || at >= text.size() || text[at++] != '-') return false;
  size_t month = skipWhile(text, at, isDigit);
  if (month < 1 || month > 2 || at >= text.size() || text[at++] != '-') return false;
  size_t day = skipWhile(text, at, isDigit);
  return day >= 1 && day <= 2;
}

// Plain texts a YAML reader (1.1 or 1.2 rules) would take as null, a boolean, a number, a
// date or a merge key.
bool readsAsOtherType(const std::string& text) {
  static const std::set<std::string, std::less<>> kWords = {
      "~",  "null", "Null", "NULL", "y",    "Y",    "yes",   "Yes",   "YES",   "n",  "N",
      "no", "No",   "NO",   "true", "True", "TRUE", "false", "False", "FALSE", "on", "On",
      "ON", "off",  "Off",  "OFF",  "<<",   "=",    ".nan",  ".NaN",  ".NAN",
  };
  return kWords.contains(text) || readsAsNumber(text) || readsAsDate(text);
}

// Characters that only a double-quoted scalar can carry: C0 controls, DEL, and the UTF-8
// forms of NEL, LS, PS and the byte order mark.
bool hasUnprintable(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    std::string_view rest = std::string_view(text).substr(i);
    if (rest.starts_with("\xc2\x85") || rest.starts_with("\xe2\x80\xa8") ||
        rest.starts_with("\xe2\x80\xa9") || rest.starts_with("\xef\xbb\xbf")) {
      return true;
    }
  }
  return false;
}

bool canBePlain(const std::string& text) {
  if (text.empty() || hasUnprintable(text) || readsAsOtherType(text)) return false;
  if (text.front() == ' ' || text.back() == ' ') return false;
  if (std::string_view("#,[]{}&*!|>'\"%@`").find(text.front()) != std::string_view::npos) {
    return false;
  }
  bool lone = text.size() == 1 || text[1] == ' ';
  if ((text.front() == '-' || text.front() == '?' || text.front() == ':') && lone) return false;
  if (text.starts_with("---") || text.starts_with("...")) return false;
  if (text.back() == ':') return false;
  return text.find(": ") == std::string::npos && text.find(" #") == std::string::npos;
}

std::string doubleQuoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    std::string_view rest = std::string_view(text).substr(i);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\0':
        out += "\\0";
        continue;
    }
    if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else if (rest.starts_with("\xc2\x85")) {
      out += "\\N", ++i;
    } else if (rest.starts_with("\xe2\x80\xa8")) {
      out += "\\L", i += 2;
    } else if (rest.starts_with("\xe2\x80\xa9")) {
      out += "\\P", i += 2;
    } else if (rest.starts_with("\xef\xbb\xbf")) {
      out += "\\uFEFF", i += 2;
    } else {
      out += text[i];
    }
  }
  return out + "\"";
}

std::string scalarOrQuoted(const std::string& text) {
  return canBePlain(text) ? text : doubleQuoted(text);
}

// A value of the document tree, as the writer sees it.
class TreeValue {
 public:
  explicit TreeValue(const Node& node) : node_(node) {}

  bool isObject() const { return node_.kind == Node::Kind::kObject; }
  bool isBlock() const {
    return (node_.kind == Node::Kind::kObject || node_.kind == Node::Kind::kArray) &&
           !node_.children.empty();
  }
  std::string scalarText() const {
    switch (node_.kind) {
      case Node::Kind::kNull:
        return "null";
      case Node::Kind::kString:
        return scalarOrQuoted(node_.text);
      case Node::Kind::kObject:
        return "{}";
      case Node::Kind::kArray:
        return "[]";
      default:
        return node_.text;
    }
  }
  // Members in key order, already sorted while the tree was built.
  template <class Each>
  void forEachMember(Each each) const {
    for (size_t i = 0; i < node_.children.size(); ++i) {
      each(node_.keys[i], TreeValue(node_.children[i]));
    }
  }
  template <class Each>
  void forEachItem(Each each) const {
    for (const Node& child : node_.children) each(TreeValue(child));
  }

 private:
  const Node& node_;
};

size_t skipBlanks(std::string_view text, size_t at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
    ++at;
  }
  return at;
}

// From the opening quote of a string to just past its closing quote.
size_t skipString(std::string_view text, size_t at) {
  for (++at; text[at] != '"'; ++at) {
    if (text[at] == '\\') ++at;
  }
  return at + 1;
}

// From the first character of a value to just past its end. The text has been checked.
size_t skipValue(std::string_view text, size_t at) {
  const char first = text[at];
  if (first == '"') return skipString(text, at);
  if (first != '{' && first != '[') {
    constexpr std::string_view kEnds = ",]} \t\n\r";
    while (at < text.size() && kEnds.find(text[at]) == std::string_view::npos) ++at;
    return at;
  }
  size_t depth = 0;
  for (;;) {
    const char c = text[at];
    if (c == '"') {
      at = skipString(text, at);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) return at + 1;
    ++at;
  }
}

// The text of a string value (from its opening quote), escapes resolved as the parser does.
std::string stringText(std::string_view text, size_t at) {
  const size_t end = skipString(text, at);
  const std::string_view quoted = text.substr(at, end - at);
  if (quoted.find('\\') == std::string_view::npos) {
    return std::string(quoted.substr(1, quoted.size() - 2));
  }
  return parseJson(quoted).get<std::string>();
}

// A value read in place from JSON text that has been checked: nothing of the document is
// built, members are found when their object is written, so memory stays with the object
// being written rather than the document.
class TextValue {
 public:
  TextValue(std::string_view text, size_t at) : text_(text), at_(at) {}

  bool isObject() const { return text_[at_] == '{'; }
  bool isBlock() const {
    if (text_[at_] != '{' && text_[at_] != '[') return false;
    const char next = text_[skipBlanks(text_, at_ + 1)];
    return next != '}' && next != ']';
  }
  std::string scalarText() const {
    switch (text_[at_]) {
      case 'n':
        return "null";
      case '"':
        return scalarOrQuoted(stringText(text_, at_));
      case '{':
        return "{}";
      case '[':
        return "[]";
      case 't':
        return "true";
      case 'f':
        return "false";
      default: {
        // Numbers as written; the parser reads "-0" as the integer 0.
        const std::string_view number = text_.substr(at_, skipValue(text_, at_) - at_);
        return number == "-0" ? "0" : std::string(number);
      }
    }
  }
  // Members sorted by key; of equal keys the last one counts, as in the tree.
  template <class Each>
  void forEachMember(Each each) const {
    std::vector<std::pair<std::string, size_t>> members;
    for (size_t at = skipBlanks(text_, at_ + 1); text_[at] != '}';) {
      std::string key = stringText(text_, at);
      at = skipBlanks(text_, skipBlanks(text_, skipString(text_, at)) + 1);
      members.emplace_back(std::move(key), at);
      at = skipBlanks(text_, skipValue(text_, at));
      if (text_[at] == ',') at = skipBlanks(text_, at + 1);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i].first == members[i + 1].first) continue;
      each(members[i].first, TextValue(text_, members[i].second));
    }
  }
  template <class Each>
  void forEachItem(Each each) const {
    for (size_t at = skipBlanks(text_, at_ + 1); text_[at] != ']';) {
      each(TextValue(text_, at));
      at = skipBlanks(text_, skipValue(text_, at));
      if (text_[at] == ',') at = skipBlanks(text_, at + 1);
    }
  }

 private:
  std::string_view text_;
  size_t at_;
};

// Writes into `out`, handing full pieces to `sink` (when given) so the text need not be
// held whole.
template <class Value>
class Writer {
 public:
  std::string out;

  explicit Writer(std::ostream* sink = nullptr) : sink_(sink) {}

  void document(const Value& value) {
    if (value.isObject() && value.isBlock()) {
      mapping(value, 0, false);
    } else if (value.isBlock()) {
      sequence(value, 0, false);
    } else {
      out += value.scalarText() + "\n";
    }
    flush(0);
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;

  void flush(size_t atLeast) {
    if (sink_ == nullptr || out.size() < atLeast) return;
    sink_->write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  }

  // `continuesLine`: the first entry goes on the current line, after a "- ".
  void mapping(const Value& node, size_t indent, bool continuesLine) {
    bool first = true;
    node.forEachMember([&](const std::string& key, const Value& value) {
      if (!first || !continuesLine) out.append(indent, ' ');
      first = false;
      out += scalarOrQuoted(key) + ":";
      if (!value.isBlock()) {
        out += " " + value.scalarText() + "\n";
      } else if (value.isObject()) {
        out += "\n";
        mapping(value, indent + 2, false);
      } else {
        out += "\n";
        sequence(value, indent, false);
      }
      flush(kPiece);
    });
  }

  void sequence(const Value& node, size_t indent, bool continuesLine) {
    bool first = true;
    node.forEachItem([&](const Value& item) {
      if (!first || !continuesLine) out.append(indent, ' ');
      first = false;
      out += "- ";
      if (!item.isBlock()) {
        out += item.scalarText() + "\n";
      } else if (item.isObject()) {
        mapping(item, indent + 2, true);
      } else {
        sequence(item, indent + 2, true);
      }
      flush(kPiece);
    });
  }

  std::ostream* sink_;
};

// Checks the text as the tree builder would, without building anything, and measures its
// nesting.
class Checker : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string error;
  size_t deepest = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  bool open() {
    if (depth_ >= kMaxDepth) {
      error = "exceeded max depth";
      return false;
    }
    deepest = std::max(deepest, ++depth_);
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  size_t depth_ = 0;
};

// Each level of nesting makes the in-place writer pass over the text below it once more;
// deeper documents are written from a tree, whose cost does not grow with the depth.
constexpr size_t kDeepestWrittenInPlace = 32;

// Building, writing and freeing a tree recurse once per level. Text with no more opening
// brackets than this is handled on the caller's stack; other text (nested up to kMaxDepth)
// on a stack sized for the deepest.
constexpr size_t kDeepestOnCallersStack = 256;
constexpr size_t kDeepTreeStackBytes = size_t{256} << 20;

Node parseTree(std::string_view json) {
  TreeBuilder builder;
  if (!nlohmann::json::sax_parse(json, &builder)) {
    throw JsonToYamlError(builder.error.empty() ? "invalid JSON" : builder.error);
  }
  return std::move(builder.root);
}

}  // namespace

std::string jsonToYaml(std::string_view json) {
  if (json.empty()) return "";
  std::string yaml;
  const auto convert = [&] {
    const Node root = parseTree(json);
    Writer<TreeValue> writer;
    writer.document(TreeValue(root));
    yaml = std::move(writer.out);
  };
  const auto opening = std::count_if(json.begin(), json.end(),
                                     [](char c) { return c == '[' || c == '{'; });
  if (static_cast<size_t>(opening) > kDeepestOnCallersStack) {
    runOnLargeStack(kDeepTreeStackBytes, convert);
  } else {
    convert();
  }
  return yaml;
}

void writeJsonAsYaml(std::ostream& out, std::string_view json) {
  if (json.empty()) return;
  Checker checker;
  if (!nlohmann::json::sax_parse(json, &checker)) {
    throw JsonToYamlError(checker.error.empty() ? "invalid JSON" : checker.error);
  }
  if (checker.deepest > kDeepestWrittenInPlace) {
    out << jsonToYaml(json);
    return;
  }
  Writer<TextValue> writer(&out);
  writer.document(TextValue(json, skipBlanks(json, 0)));
}

}  // namespace plyx::util
