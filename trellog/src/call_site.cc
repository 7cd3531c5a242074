/*
 * Derives the File and Method fields of a record from a source location. ShortFile trims a path at
 * its last "src". BareMethod reduces a compiler function signature to the function's own name by
 * cutting, in this order, template explanations, lambda suffixes, the parameter list, template
 * arguments and everything up to the last blank or scope operator.
 */
#include "trellog/call_site.h"

#include <algorithm>
#include <cctype>

namespace trellog {
namespace {

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Position of the bracket opening the one that closes at `close`, scanning backwards.
std::string_view::size_type MatchingOpen(std::string_view text, std::string_view::size_type close,
                                         char open_bracket, char close_bracket) {
  int depth = 0;
  // Walks from `close` down to 0 counting nesting; in "f(a(b))" with close at 6, the depth returns
  // to 0 at index 1.
  for (auto i = close + 1; i-- > 0;) {
    if (text[i] == close_bracket) ++depth;
    if (text[i] == open_bracket && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// "operator<", "operator()", "operator bool": the operator spelling, or npos.
std::string_view::size_type OperatorStart(std::string_view name) {
  constexpr std::string_view kOperator = "operator";
  const auto at = name.rfind(kOperator);
  if (at == std::string_view::npos) return at;
  // Only a whole word counts, so "cooperator" or "operators" is not taken for an operator.
  const bool starts_word = at == 0 || name[at - 1] == ':' || name[at - 1] == ' ';
  const auto after = at + kOperator.size();
  const bool ends_word = after >= name.size() || !IsIdentifierChar(name[after]);
  return starts_word && ends_word ? at : std::string_view::npos;
}

}  // namespace

std::string ShortFile(std::string_view path) {
  const auto at = path.rfind("src");
  if (at == std::string_view::npos) return std::string(path);
  // at + 4 skips "src" and one separator, so "/home/u/proj/src/net/conn.cc" yields "net/conn.cc";
  // min keeps a path ending in "src" within range.
  return std::string(path.substr(std::min(at + 4, path.size())));
}

std::string BareMethod(std::string_view function_name) {
  std::string_view name = function_name;
  if (const auto with = name.find(" [with "); with != std::string_view::npos) {
    name = name.substr(0, with);
  }
  // A lambda is reported as "outer(args)::<lambda(args)>"; name the enclosing function.
  for (auto lambda = name.rfind("::<lambda"); lambda != std::string_view::npos;
       lambda = name.rfind("::<lambda")) {
    name = name.substr(0, lambda);
  }
  // Drop the parameter list together with the qualifiers after it.
  if (const auto close = name.rfind(')'); close != std::string_view::npos) {
    const auto open = MatchingOpen(name, close, '(', ')');
    if (open == std::string_view::npos) return "???";
    name = name.substr(0, open);
  }
  if (const auto op = OperatorStart(name); op != std::string_view::npos) {
    return std::string(name.substr(op));
  }
  if (!name.empty() && name.back() == '>') {
    const auto open = MatchingOpen(name, name.size() - 1, '<', '>');
    if (open == std::string_view::npos) return "???";
    name = name.substr(0, open);
  }
  // For "void plyx::foo::Bar::run" the blank after "void" and the last "::" both come before the
  // name, and the later of the two wins, giving "run".
  const auto space = name.rfind(' ');
  const auto scope = name.rfind("::");
  std::string_view::size_type start = 0;
  if (space != std::string_view::npos) start = space + 1;
  if (scope != std::string_view::npos) start = std::max(start, scope + 2);
  name = name.substr(std::min(start, name.size()));
  if (name.empty()) return "???";
  return std::string(name);
}

}  // namespace trellog
