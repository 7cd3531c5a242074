/*
 * Splices the kept rows of several raw page answers into one JSON object from token spans rather
 * than a parse, so rows and members stay byte for byte as sent.
 */
#include "platform/joined_pages.h"

#include <optional>
#include <string_view>

#include "platform/json_spans.h"

namespace plyx::platform {

std::string joinPages(const std::vector<std::string>& pages, const std::string& rowsKey,
                      const std::vector<std::vector<bool>>& kept) {
  // An empty result stands for "no joined answer", and callers fall back to the records.
  if (pages.empty() || pages.size() != kept.size()) return "";
  std::string rows;
  std::string_view count;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const auto members = objectMembers(pages[n]);
    if (!members) return "";
    std::optional<std::vector<std::string_view>> elements;
    for (const JsonMemberSpan& member : *members) {
      if (member.key == rowsKey) elements = arrayElements(member.value);
      // count is overwritten by each page in turn, so the last page's value wins.
      if (member.key == "count") count = member.value;
    }
    if (!elements || elements->size() != kept[n].size()) return "";
    for (std::size_t row = 0; row < elements->size(); ++row) {
      if (!kept[n][row]) continue;
      if (!rows.empty()) rows += ',';
      rows += (*elements)[row];
    }
  }
  const auto firstMembers = objectMembers(pages.front());
  std::string whole = "{";
  // The first page already parsed in the loop at n = 0, so firstMembers holds a value here.
  for (const JsonMemberSpan& member : *firstMembers) {
    if (whole.size() > 1) whole += ',';
    whole.append("\"").append(member.key).append("\":");
    if (member.key == rowsKey) {
      whole.append("[").append(rows).append("]");
    } else {
      whole.append(member.key == "count" ? count : member.value);
    }
  }
  return whole + "}";
}

}  // namespace plyx::platform
