/*
 * Parses and splits list-argument flag texts. All three public functions rest on splitIntoViews,
 * which cuts at every separator and keeps empty pieces.
 */
#include "platform/key_value_args.h"

namespace plyx::platform {
namespace {

std::vector<std::string_view> splitIntoViews(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // For example, "a;;b" at ";" gives "a", "", "b". An empty separator would make find return 0
  // forever, hence the rule that it must not be empty.
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

}  // namespace

std::map<std::string, std::string> parseKeyValueArgs(std::string_view text) {
  std::map<std::string, std::string> result;
  if (text.empty()) return result;
  std::string_view items = text;
  if (items.ends_with(';')) items.remove_suffix(1);
  // A lone backquote both begins and ends the text but encloses nothing.
  if (items.size() < 2 || items.front() != '`' || items.back() != '`') {
    throw KeyValueArgsError("invalid input format:" + std::string(text));
  }
  // Trace: `a:1`;`b:x:y`; first loses its final ';' and then its outer backquotes, then splits
  // into a:1 and b:x:y. The second item maps b to x:y.
  items = items.substr(1, items.size() - 2);
  for (std::string_view item : splitIntoViews(items, "`;`")) {
    // Empty items, as in the text ``, are skipped rather than refused.
    if (item.empty()) continue;
    size_t colon = item.find(':');
    // A missing colon or an empty key is refused, but an empty value is accepted.
    if (colon == std::string_view::npos || colon == 0) {
      throw KeyValueArgsError("invalid column value format:" + std::string(item));
    }
    result.insert_or_assign(std::string(item.substr(0, colon)),
                            std::string(item.substr(colon + 1)));
  }
  return result;
}

std::vector<std::string> getSplitList(std::string_view text) {
  std::vector<std::string> pieces;
  for (std::string_view piece : splitIntoViews(text, ";")) {
    if (!piece.empty()) pieces.emplace_back(piece);
  }
  return pieces;
}

std::vector<std::string> splitAll(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  for (std::string_view piece : splitIntoViews(text, separator)) pieces.emplace_back(piece);
  return pieces;
}

}  // namespace plyx::platform
