#include "platform/list_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/joined_pages.h"
#include "runtime/answer_recorder.h"

namespace plyx::platform {
namespace {

using ::testing::ElementsAreArray;

struct PagedRow {
  std::string id;
};

struct PagedList {
  std::vector<PagedRow> rows;
  std::int64_t count = 0;
};

// A platform's list: the rows it holds and the count it gives when asked for a window, as
// the n-th request (from 0) of the reading.
struct PagedPlatform {
  std::function<std::vector<std::string>(PageWindow, int)> rows;
  std::function<std::int64_t(int)> count;
};

std::vector<std::string> pagedIds(std::int64_t from, std::int64_t to) {
  std::vector<std::string> ids;
  for (std::int64_t n = from; n < to; ++n) ids.push_back("r" + std::to_string(n));
  return ids;
}

// The rows 0..size-1, the window's part of them.
std::vector<std::string> windowRows(std::int64_t size, PageWindow window) {
  return pagedIds(std::min(window.offset, size), std::min(window.offset + window.limit, size));
}

struct PagesCase {
  const char* name;
  PagedPlatform platform;
  std::vector<std::string> rows;
  int requests;
  bool warned;
};

TEST(ReadEveryPage, EndsOnEveryPlatformAndShowsEachRowOnce) {
  const auto fixedCount = [](std::int64_t n) { return [n](int) { return n; }; };
  const PagesCase cases[] = {
      {"an honest list",
       {[](PageWindow w, int) { return windowRows(13, w); }, fixedCount(13)},
       pagedIds(0, 13),
       3,
       false},
      {"the offset ignored",
       {[](PageWindow w, int) {
          return windowRows(13, {0, w.limit});
        },
        fixedCount(13)},
       pagedIds(0, 5),
       2,
       true},
      {"the offset ignored and the count raised on every page",
       {[](PageWindow w, int) {
          return windowRows(13, {0, w.limit});
        },
        [](int n) { return 13 + 5 * (n + 1); }},
       pagedIds(0, 5),
       2,
       true},
      // New rows on every page and a count that keeps ahead: the first page's count (13) and
      // one page (5) of rows are read, then the reading stops.
      {"a list that grows faster than it is read",
       {[](PageWindow w, int) { return pagedIds(w.offset, w.offset + w.limit); },
        [](int n) { return 13 + 10 * n; }},
       pagedIds(0, 20),
       4,
       true},
      // One row is added at the front before every page after the first: each page brings
      // one row read before, dropped.
      {"a list that grows at its front",
       {[](PageWindow w, int n) {
          return pagedIds(w.offset - n, std::min<std::int64_t>(w.offset - n + w.limit, 13));
        },
        [](int n) { return 13 + n; }},
       pagedIds(0, 13),
       3,
       true},
      // Rows without ids cannot be told apart: the bound ends the reading.
      {"rows without ids, the offset ignored and the count raised",
       {[](PageWindow w, int) {
          return std::vector<std::string>(static_cast<std::size_t>(w.limit));
        },
        [](int n) { return 18 + 5 * n; }},
       std::vector<std::string>(25),
       5,
       true},
      {"a count above the rows",
       {[](PageWindow w, int) { return windowRows(13, w); }, fixedCount(20)},
       pagedIds(0, 13),
       4,
       true},
      {"a count below the rows",
       {[](PageWindow w, int) { return windowRows(13, w); }, fixedCount(10)},
       pagedIds(0, 10),
       2,
       false},
  };
  for (const PagesCase& c : cases) {
    SCOPED_TRACE(c.name);
    int requests = 0;
    std::ostringstream err;
    const PagedList list =
        listEveryPage<PagedList>(err, nullptr, &PagedList::rows, &PagedRow::id, &PagedList::count,
                                 "rows", {0, 5}, [&](PageWindow window) {
                                   PagedList page;
                                   for (std::string& id : c.platform.rows(window, requests))
                                     page.rows.push_back({id});
                                   page.count = c.platform.count(requests);
                                   ++requests;
                                   return page;
                                 });
    std::vector<std::string> ids;
    for (const PagedRow& row : list.rows) ids.push_back(row.id);
    EXPECT_THAT(ids, ElementsAreArray(c.rows));
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(err.str(), c.warned ? listChangedWarning(c.rows.size()) : "");
  }
}

// The answers the forms for scripts print are joined as the rows were: repeated rows left
// out, every token as the platform sent it.
TEST(ReadEveryPage, JoinsTheAnswersTokenByToken) {
  const std::vector<std::string> answers = {
      R"({"count": 3, "rows": [{"id":"a","cost":1.50}, {"id":"b","big":123456789012345678901234}], "at": 1e3})",
      R"({"rows":[{"id":"b","big":123456789012345678901234},{"id":"c","cost":-0.10E+02}],"count":3})",
  };
  runtime::AnswerRecorder kept(runtime::AnswerRecorder::Keeping::Reads);
  int requests = 0;
  std::ostringstream err;
  const PagedList list = listEveryPage<PagedList>(
      err, &kept, &PagedList::rows, &PagedRow::id, &PagedList::count, "rows", {0, 2},
      [&](PageWindow) {
        kept.keepRead(typeid(PagedList), answers[static_cast<std::size_t>(requests)]);
        PagedList page;
        page.rows = requests == 0 ? std::vector<PagedRow>{{"a"}, {"b"}}
                                  : std::vector<PagedRow>{{"b"}, {"c"}};
        page.count = 3;
        ++requests;
        return page;
      });
  EXPECT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(
      kept.takeLatestRead(typeid(PagedList)),
      R"({"count":3,"rows":[{"id":"a","cost":1.50},{"id":"b","big":123456789012345678901234},)"
      R"({"id":"c","cost":-0.10E+02}],"at":1e3})");
}

TEST(JoinPages, RefusesPagesItCannotJoin) {
  const std::vector<std::vector<bool>> one = {{true}};
  EXPECT_EQ(joinPages({R"({"rows":[1],"count":1})"}, "rows", one), R"({"rows":[1],"count":1})");
  EXPECT_EQ(joinPages({R"({"rows":[1,2],"count":2})"}, "rows", one), "");  // flags do not match
  EXPECT_EQ(joinPages({R"({"other":[1]})"}, "rows", one), "");
  EXPECT_EQ(joinPages({R"([1])"}, "rows", one), "");
  EXPECT_EQ(joinPages({R"({"rows":[1])"}, "rows", one), "");
  EXPECT_EQ(joinPages({R"({"rows":[1]})"}, "rows", {}), "");
}

}  // namespace
}  // namespace plyx::platform
