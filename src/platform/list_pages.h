#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "platform/joined_pages.h"
#include "runtime/answer_recorder.h"

namespace plyx::platform {

/// Where a paged list starts and how much of it a request asks for.
struct PageWindow {
  std::int64_t offset = 0;
  std::int64_t limit = 0;
};

/// The most rows one request of an --all read asks for.
inline constexpr std::int64_t kAllPagesLimit = 100;

/// The bookkeeping of a list read whole: which page to ask for next, which rows of a page
/// are new, when to stop and whether the list changed while it was read. A row is known by
/// its id; rows without one are always new.
class EveryPageReading {
 public:
  explicit EveryPageReading(PageWindow start);

  /// The page to ask for next.
  PageWindow window() const { return window_; }
  /// Whether another page is to be read.
  bool more() const { return more_; }
  /// Takes the page that window() named: the ids of its rows and the count it gave. Returns
  /// one flag per row, true for a row not read before.
  std::vector<bool> take(const std::vector<std::string_view>& ids, std::int64_t count);
  /// The flags take() returned, page by page.
  const std::vector<std::vector<bool>>& kept() const { return kept_; }
  /// Whether a page repeated rows or the reading ended short of the platform's count.
  bool listChanged() const;

 private:
  PageWindow window_;
  std::int64_t first_;
  std::int64_t received_ = 0;
  std::int64_t bound_ = 0;
  std::int64_t lastCount_ = 0;
  bool repeated_ = false;
  bool more_ = true;
  std::unordered_set<std::string> ids_;
  std::vector<std::vector<bool>> kept_;
};

/// What --all says on standard error when the list changed while it was read.
std::string listChangedWarning(std::size_t rowsShown);

/// Reads a paged list whole (--all): from `start.offset` on, `start.limit` rows at a time
/// (at most kAllPagesLimit; the platform may send fewer), page after page until the rows
/// read reach the platform's count or a page comes back empty. A row read before (the same
/// id) is dropped, so none is shown twice. A platform that ignores the offset or whose count
/// grows with every page cannot make it read for ever: it also stops at a page that brings
/// no new row, and once the rows read reach the first page's count plus one page; then, and
/// whenever rows were dropped or the rows fell short of the count, it says on `err` that the
/// list changed while it was read. Returns the first page with the rows kept in order and the
/// last page's count; the answers `answers` kept for the forms for scripts (when not null) are
/// joined the same way, the rows being the member `rowsKey`.
template <class Page, class Item, class Count>
Page listEveryPage(std::ostream& err, runtime::AnswerRecorder* answers,
                   std::vector<Item> Page::*rows, std::string Item::*id, Count Page::*count,
                   const std::string& rowsKey, PageWindow start,
                   const std::function<Page(PageWindow)>& readPage) {
  EveryPageReading reading(start);
  Page whole{};
  bool firstPage = true;
  while (reading.more()) {
    Page page = readPage(reading.window());
    const Count pageCount = page.*count;
    std::vector<Item>& got = page.*rows;
    std::vector<std::string_view> ids;
    ids.reserve(got.size());
    for (const Item& row : got) ids.emplace_back(row.*id);
    const std::vector<bool> isNew = reading.take(ids, static_cast<std::int64_t>(pageCount));
    std::vector<Item> fresh;
    fresh.reserve(got.size());
    for (std::size_t n = 0; n < got.size(); ++n) {
      if (isNew[n]) fresh.push_back(std::move(got[n]));
    }
    if (firstPage) {
      whole = std::move(page);
      (whole.*rows).clear();
      firstPage = false;
    }
    whole.*count = pageCount;
    auto& all = whole.*rows;
    all.insert(all.end(), std::make_move_iterator(fresh.begin()),
               std::make_move_iterator(fresh.end()));
  }
  if (reading.listChanged()) err << listChangedWarning((whole.*rows).size());
  if (answers == nullptr) return whole;
  const std::vector<std::string> pages = answers->readsOf(typeid(Page));
  if (!pages.empty() && (pages.size() > 1 || reading.listChanged())) {
    std::string joined = joinPages(pages, rowsKey, reading.kept());
    // Without a joined answer the records themselves are printed.
    if (joined.empty()) {
      answers->forgetReads(typeid(Page));
    } else {
      answers->replaceReads(typeid(Page), std::move(joined));
    }
  }
  return whole;
}

/// The readPage of listEveryPage for a list read with a query record whose `offset` and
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

namespace list_pages_detail {

inline std::int64_t offsetOf(std::int32_t given) {
  return given;
}
inline std::int64_t offsetOf(const std::optional<std::int32_t>& given) {
  return given.value_or(0);
}

}  // namespace list_pages_detail

/// A paged list as a list command asks for it, for the run in `ctx`: the one page `query`
/// places, read by `read`; or with `every` every page from the query's offset on, its limit rows
/// a request (kAllPagesLimit when none was given), as listEveryPage reads them.
template <class Page, class Item, class Count, class Query, class Offset, class Read>
Page listPages(const runtime::Context& ctx, std::vector<Item> Page::*rows, std::string Item::*id,
               Count Page::*count, const std::string& rowsKey, const Query& query,
               Offset Query::*offset, std::optional<std::int32_t> Query::*limit, bool every,
               Read read) {
  if (!every) return read(query);
  const PageWindow start{list_pages_detail::offsetOf(query.*offset),
                         (query.*limit).value_or(kAllPagesLimit)};
  return listEveryPage<Page>(ctx.err, ctx.answers, rows, id, count, rowsKey, start,
                             pagesOf(query, offset, limit, read));
}

/// The remark a table that shows part of a list makes on a terminal: "showing 10 of 13;
/// --all for every page"; empty when it shows every row.
inline std::string partialListRemark(std::int64_t shown, std::int64_t count) {
  if (shown >= count) return "";
  return "showing " + std::to_string(shown) + " of " + std::to_string(count) +
         "; --all for every page\n";
}

}  // namespace plyx::platform
