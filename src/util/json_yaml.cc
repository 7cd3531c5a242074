#include "util/json_yaml.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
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

// Deeper documents are refused rather than risking the call stack while writing them.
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

std::string scalarText(const Node& node) {
  switch (node.kind) {
    case Node::Kind::kNull:
      return "null";
    case Node::Kind::kString:
      return canBePlain(node.text) ? node.text : doubleQuoted(node.text);
    case Node::Kind::kObject:
      return "{}";
    case Node::Kind::kArray:
      return "[]";
    default:
      return node.text;
  }
}

bool isBlock(const Node& node) {
  return (node.kind == Node::Kind::kObject || node.kind == Node::Kind::kArray) &&
         !node.children.empty();
}

class Writer {
 public:
  std::string out;

  void document(const Node& node) {
    if (node.kind == Node::Kind::kObject && isBlock(node)) {
      mapping(node, 0, false);
    } else if (isBlock(node)) {
      sequence(node, 0, false);
    } else {
      out += scalarText(node) + "\n";
    }
  }

 private:
  // `continuesLine`: the first entry goes on the current line, after a "- ".
  void mapping(const Node& node, size_t indent, bool continuesLine) {
    for (size_t i = 0; i < node.children.size(); ++i) {
      if (i > 0 || !continuesLine) out.append(indent, ' ');
      out += (canBePlain(node.keys[i]) ? node.keys[i] : doubleQuoted(node.keys[i])) + ":";
      const Node& value = node.children[i];
      if (!isBlock(value)) {
        out += " " + scalarText(value) + "\n";
      } else if (value.kind == Node::Kind::kObject) {
        out += "\n";
        mapping(value, indent + 2, false);
      } else {
        out += "\n";
        sequence(value, indent, false);
      }
    }
  }

  void sequence(const Node& node, size_t indent, bool continuesLine) {
    for (size_t i = 0; i < node.children.size(); ++i) {
      if (i > 0 || !continuesLine) out.append(indent, ' ');
      out += "- ";
      const Node& item = node.children[i];
      if (!isBlock(item)) {
        out += scalarText(item) + "\n";
      } else if (item.kind == Node::Kind::kObject) {
        mapping(item, indent + 2, true);
      } else {
        sequence(item, indent + 2, true);
      }
    }
  }
};

}  // namespace

std::string jsonToYaml(std::string_view json) {
  if (json.empty()) return "";
  TreeBuilder builder;
  if (!nlohmann::json::sax_parse(json, &builder)) {
    throw JsonToYamlError(builder.error.empty() ? "invalid JSON" : builder.error);
  }
  Writer writer;
  writer.document(builder.root);
  return std::move(writer.out);
}

}  // namespace plyx::util
