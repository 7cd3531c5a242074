#include "util/json_yaml.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "util/json_text.h"
#include "util/json_tokens.h"

namespace plyx::util {
namespace {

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

// The text of a string token (with its quotes), escapes resolved as the JSON library does.
std::string stringText(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos) {
    return std::string(quoted.substr(1, quoted.size() - 2));
  }
  return parseJson(quoted).get<std::string>();
}

// Numbers as written; the JSON library reads "-0" as the integer 0.
std::string numberText(std::string_view number) {
  return number == "-0" ? "0" : std::string(number);
}

// The JSON library reads past a byte order mark at the start of the text.
std::string_view withoutByteOrderMark(std::string_view json) {
  if (json.starts_with("\xef\xbb\xbf")) json.remove_prefix(3);
  return json;
}

// A member of an object (with its key) or an item of an array (key empty), as the writer
// takes them one at a time.
template <class Value>
struct Entry {
  std::string key;
  Value value;
};

// Sorts the members of an object by key; of a run of equal keys only the last one read
// counts, as in a map.
template <class Value>
std::vector<Entry<Value>> sortedMembers(std::vector<Entry<Value>> members) {
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.key < b.key; });
  std::vector<Entry<Value>> kept;
  kept.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i].key == members[i + 1].key) continue;
    kept.push_back(std::move(members[i]));
  }
  return kept;
}

// The document as a tree in one array: values refer to their children by index, so neither
// building nor freeing it recurses, however deep the document.
struct Tree {
  struct Node {
    enum class Kind { kScalar, kObject, kArray };
    Kind kind = Kind::kScalar;
    std::string text;               // a scalar's YAML text
    std::vector<size_t> members;    // of an object or array: indices of its values in order
    std::vector<std::string> keys;  // of an object: the key of each member, parallel
  };
  std::vector<Node> nodes;  // the document's value first
};

// Builds the tree from the tokens of text the JSON library has accepted.
Tree readTree(std::string_view json) {
  Tree tree;
  std::vector<size_t> open;
  std::string key;
  JsonTokenizer in(json);
  for (JsonToken read = in.next(); read.kind != JsonToken::Kind::kEndOfText; read = in.next()) {
    if (read.kind == JsonToken::Kind::kKey) {
      key = stringText(read.text);
      continue;
    }
    if (read.closes()) {
      open.pop_back();
      continue;
    }
    Tree::Node node;
    if (read.kind == JsonToken::Kind::kBeginObject) {
      node.kind = Tree::Node::Kind::kObject;
    } else if (read.kind == JsonToken::Kind::kBeginArray) {
      node.kind = Tree::Node::Kind::kArray;
    } else if (read.kind == JsonToken::Kind::kString) {
      node.text = scalarOrQuoted(stringText(read.text));
    } else if (read.kind == JsonToken::Kind::kNumber) {
      node.text = numberText(read.text);
    } else {
      node.text = read.text;
    }
    const size_t index = tree.nodes.size();
    tree.nodes.push_back(std::move(node));
    if (!open.empty()) {
      Tree::Node& parent = tree.nodes[open.back()];
      if (parent.kind == Tree::Node::Kind::kObject) parent.keys.push_back(std::move(key));
      parent.members.push_back(index);
    }
    if (read.opens()) open.push_back(index);
  }
  return tree;
}

// A value of the document tree, as the writer sees it.
class TreeValue {
 public:
  TreeValue(const Tree& tree, size_t index) : tree_(&tree), index_(index) {}

  bool isObject() const { return node().kind == Tree::Node::Kind::kObject; }
  bool isBlock() const {
    return node().kind != Tree::Node::Kind::kScalar && !node().members.empty();
  }
  std::string scalarText() const {
    switch (node().kind) {
      case Tree::Node::Kind::kObject:
        return "{}";
      case Tree::Node::Kind::kArray:
        return "[]";
      case Tree::Node::Kind::kScalar:
        break;
    }
    return node().text;
  }
  // The items of an array one at a time, so a long list is never listed whole.
  class Items {
   public:
    Items(const Tree& tree, size_t index) : tree_(&tree), index_(index) {}
    std::optional<TreeValue> next() {
      const std::vector<size_t>& members = tree_->nodes[index_].members;
      if (read_ == members.size()) return std::nullopt;
      return TreeValue(*tree_, members[read_++]);
    }

   private:
    const Tree* tree_;
    size_t index_;
    size_t read_ = 0;
  };
  Items items() const { return Items(*tree_, index_); }

  // Members in key order, or items in order.
  std::vector<Entry<TreeValue>> entries() const {
    std::vector<Entry<TreeValue>> read;
    read.reserve(node().members.size());
    for (size_t i = 0; i < node().members.size(); ++i) {
      read.push_back(
          {isObject() ? node().keys[i] : std::string(), TreeValue(*tree_, node().members[i])});
    }
    return isObject() ? sortedMembers(std::move(read)) : read;
  }

 private:
  const Tree::Node& node() const { return tree_->nodes[index_]; }

  const Tree* tree_;
  size_t index_;
};

// A value read in place from JSON text that has been checked: nothing of the document is
// built, members are found when their object is written, so memory stays with the object
// being written rather than the document.
class TextValue {
 public:
  TextValue(std::string_view text, size_t at) : text_(text), at_(at) {}

  bool isObject() const { return text_[at_] == '{'; }
  bool isBlock() const {
    JsonTokenizer in(text_, at_);
    return in.next().opens() && !in.next().closes();
  }
  std::string scalarText() const {
    switch (text_[at_]) {
      case '"':
        return scalarOrQuoted(stringText(JsonTokenizer(text_, at_).next().text));
      case '{':
        return "{}";
      case '[':
        return "[]";
      case 'n':
      case 't':
      case 'f':
        return std::string(JsonTokenizer(text_, at_).next().text);
      default:
        return numberText(JsonTokenizer(text_, at_).next().text);
    }
  }
  // The items of an array one at a time, found as they are written, so a long list is never
  // listed whole.
  class Items {
   public:
    Items(std::string_view text, size_t at) : text_(text), in_(text, at) { in_.next(); }
    std::optional<TextValue> next() {
      if (done_) return std::nullopt;
      const JsonToken first = in_.next();
      if (first.closes()) {
        done_ = true;
        return std::nullopt;
      }
      return TextValue(text_, static_cast<size_t>(in_.wholeValue(first).data() - text_.data()));
    }

   private:
    std::string_view text_;
    JsonTokenizer in_;
    bool done_ = false;
  };
  Items items() const { return Items(text_, at_); }

  // Members in key order, or items in order.
  std::vector<Entry<TextValue>> entries() const {
    std::vector<Entry<TextValue>> read;
    JsonTokenizer in(text_, at_);
    in.next();
    for (JsonToken first = in.next(); !first.closes(); first = in.next()) {
      std::string key;
      if (first.kind == JsonToken::Kind::kKey) {
        key = stringText(first.text);
        first = in.next();
      }
      const size_t at = static_cast<size_t>(in.wholeValue(first).data() - text_.data());
      read.push_back({std::move(key), TextValue(text_, at)});
    }
    return isObject() ? sortedMembers(std::move(read)) : read;
  }

 private:
  std::string_view text_;
  size_t at_;
};

// Writes into `out`, handing full pieces to `sink` (when given) so the text need not be
// held whole. The objects and arrays being written are kept on a stack of their own, not
// the call stack, so any depth the reader accepts can be written.
template <class Value>
class Writer {
 public:
  std::string out;

  explicit Writer(std::ostream* sink = nullptr) : sink_(sink) {}

  void document(const Value& value) {
    if (!value.isBlock()) {
      out += value.scalarText() + "\n";
    } else {
      open(value, 0, false);
      while (!open_.empty()) writeNextEntry();
    }
    flush(0);
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;

  // An object (a mapping) or array (a sequence) being written. `continuesLine`: the first
  // entry goes on the current line, after a "- ".
  struct Block {
    std::vector<Entry<Value>> entries;           // of a mapping, sorted
    std::optional<typename Value::Items> items;  // of a sequence
    size_t written = 0;
    size_t indent;
    bool continuesLine;
    bool mapping;
  };

  void open(const Value& value, size_t indent, bool continuesLine) {
    if (value.isObject()) {
      open_.push_back({value.entries(), std::nullopt, 0, indent, continuesLine, true});
    } else {
      open_.push_back({{}, value.items(), 0, indent, continuesLine, false});
    }
  }

  void writeNextEntry() {
    Block& block = open_.back();
    std::optional<Entry<Value>> next;
    if (block.mapping && block.written < block.entries.size()) {
      next = std::move(block.entries[block.written]);
    } else if (!block.mapping) {
      if (std::optional<Value> item = block.items->next()) next = Entry<Value>{{}, *item};
    }
    if (!next) {
      open_.pop_back();
      return;
    }
    const bool first = block.written++ == 0;
    const Entry<Value> entry = std::move(*next);
    const size_t indent = block.indent;
    if (!first || !block.continuesLine) out.append(indent, ' ');
    if (block.mapping) {
      out += scalarOrQuoted(entry.key) + ":";
      if (!entry.value.isBlock()) {
        out += " " + entry.value.scalarText() + "\n";
      } else {
        out += "\n";
        // A sequence in a mapping stands at its key's indentation.
        open(entry.value, entry.value.isObject() ? indent + 2 : indent, false);
      }
    } else {
      out += "- ";
      if (!entry.value.isBlock()) {
        out += entry.value.scalarText() + "\n";
      } else {
        open(entry.value, indent + 2, true);
      }
    }
    flush(kPiece);
  }

  void flush(size_t atLeast) {
    if (sink_ == nullptr || out.size() < atLeast) return;
    sink_->write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  }

  std::ostream* sink_;
  std::vector<Block> open_;
};

// Checks the text with the JSON library, whose messages say what is wrong, without building
// anything, and measures its nesting.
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
    if (depth_ >= kMaxJsonDepth) {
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

// The nesting of `json`, once the JSON library has accepted it. Throws JsonToYamlError.
size_t checkedDepth(std::string_view json) {
  Checker checker;
  if (!nlohmann::json::sax_parse(json, &checker)) {
    throw JsonToYamlError(checker.error.empty() ? "invalid JSON" : checker.error);
  }
  return checker.deepest;
}

std::string yamlOfTree(std::string_view json) {
  const Tree tree = readTree(withoutByteOrderMark(json));
  Writer<TreeValue> writer;
  writer.document(TreeValue(tree, 0));
  return std::move(writer.out);
}

}  // namespace

std::string jsonToYaml(std::string_view json) {
  if (json.empty()) return "";
  checkedDepth(json);
  return yamlOfTree(json);
}

void writeJsonAsYaml(std::ostream& out, std::string_view json) {
  if (json.empty()) return;
  if (checkedDepth(json) > kDeepestWrittenInPlace) {
    out << yamlOfTree(json);
    return;
  }
  const std::string_view text = withoutByteOrderMark(json);
  Writer<TextValue> writer(&out);
  writer.document(TextValue(text, JsonTokenizer(text).offset()));
}

}  // namespace plyx::util
