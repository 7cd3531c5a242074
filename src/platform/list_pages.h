#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/output/answer_capture.h"

namespace plyx::platform {

/// Where a paged list starts and how much of it a request asks for.
struct PageWindow {
  std::int64_t offset = 0;
  std::int64_t limit = 0;
};

/// The most rows one request of an --all read asks for.
inline constexpr std::int64_t kAllPagesLimit = 100;

/// Reads a paged list whole (--all): from `start.offset` on, `start.limit` rows at a time
/// (at most kAllPagesLimit; the platform may send fewer), page after page until the list
/// holds the platform's count or a page comes back empty, so neither a count that grows nor
/// one that lies can make it read for ever. Returns the first page with the rows of all
/// pages in order and the last page's count; the answers kept for the forms for scripts
/// (AnswerCapture) are joined the same way, the rows being the member `rowsKey`.
template <class Page, class Item, class Count>
Page readEveryPage(std::vector<Item> Page::*rows, Count Page::*count, const std::string& rowsKey,
                   PageWindow start, const std::function<Page(PageWindow)>& readPage) {
  PageWindow window{std::max<std::int64_t>(start.offset, 0),
                    std::clamp<std::int64_t>(start.limit, 1, kAllPagesLimit)};
  const std::int64_t first = window.offset;
  Page whole = readPage(window);
  std::int64_t held = static_cast<std::int64_t>((whole.*rows).size());
  std::int64_t fetched = held;
  while (fetched > 0 && first + held < static_cast<std::int64_t>(whole.*count)) {
    window.offset = first + held;
    Page next = readPage(window);
    fetched = static_cast<std::int64_t>((next.*rows).size());
    auto& all = whole.*rows;
    all.insert(all.end(), std::make_move_iterator((next.*rows).begin()),
               std::make_move_iterator((next.*rows).end()));
    held += fetched;
    whole.*count = next.*count;
  }
  const std::vector<std::string> pages = AnswerCapture::answersOf(typeid(Page));
  if (pages.size() > 1) {
    if (std::string joined = joinPages(pages, rowsKey); !joined.empty()) {
      AnswerCapture::replace(typeid(Page), std::move(joined));
    }
  }
  return whole;
}

/// The readPage of readEveryPage for a list read with a query record whose `offset` and
/// `limit` members place the page: `read` gets a copy of `query` placed at each window.
template <class Query, class Offset, class Limit, class Read>
auto pagesOf(Query query, Offset Query::*offset, Limit Query::*limit, Read read) {
  return [query = std::move(query), offset, limit, read = std::move(read)](PageWindow window) {
    Query page = query;
    page.*offset = static_cast<std::int32_t>(window.offset);
    page.*limit = static_cast<std::int32_t>(window.limit);
    return read(page);
  };
}

/// The remark a table that shows part of a list makes on a terminal: "showing 10 of 13;
/// --all for every page"; empty when it shows every row.
inline std::string partialListRemark(std::int64_t shown, std::int64_t count) {
  if (shown >= count) return "";
  return "showing " + std::to_string(shown) + " of " + std::to_string(count) +
         "; --all for every page\n";
}

}  // namespace plyx::platform
