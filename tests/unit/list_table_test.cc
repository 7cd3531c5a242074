#include "platform/list_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plyx::platform {
namespace {

struct Row {
  std::string name;
  std::string raw;
};

std::vector<Column<Row>> columns() {
  return {
      {"Name", 4, Sizing::Grows, [](const Row& r) { return r.name; }},
      {"Raw", 3, Sizing::Grows, [](const Row& r) { return "<" + r.raw + ">"; },
       [](const Row& r) { return r.raw; }},
      {"Fixed", 5, Sizing::Fixed, [](const Row& r) { return r.name + r.name; }},
  };
}

TEST(RenderTable, LaysOutTheSameWidthsTabbedOrPadded) {
  struct Case {
    std::vector<Row> rows;
    std::string tabbed;
    std::string padded;
  };
  const Case cases[] = {
      // No rows: the header alone, at the start widths.
      {{}, "Name\tRaw\tFixed\t\n", "Name  Raw  Fixed  \n"},
      // A candidate (length + 2) equal to the width widens by 2: "ab" + 2 == 4 gives 6. The
      // raw column measures "x" (candidate 3 == 3, so 5), not the shown "<x>". A fixed
      // column never widens, and a longer cell is printed whole.
      {{{"ab", "x"}},
       "Name  \tRaw  \tFixed\t\nab    \t<x>  \tabab \t\n",
       "Name    Raw    Fixed  \nab      <x>    abab   \n"},
      // Larger candidates replace the width; smaller ones leave it.
      {{{"abcdef", "xyz"}, {"a", ""}},
       "Name    \tRaw  \tFixed\t\nabcdef  \t<xyz>\tabcdefabcdef\t\na       \t<>   \taa   \t\n",
       "Name      Raw    Fixed  \nabcdef    <xyz>  abcdefabcdef\na         <>     aa     \n"},
      // Widths count console columns: a Han character takes two.
      {{{"名字", "y"}},
       "Name  \tRaw  \tFixed\t\n名字  \t<y>  \t名字名字\t\n",
       "Name    Raw    Fixed  \n名字    <y>    名字名字\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderTable(ListTable<Row>{TableLayout::Tabbed, columns()}, c.rows), c.tabbed);
    EXPECT_EQ(renderTable(ListTable<Row>{TableLayout::Padded, columns()}, c.rows), c.padded);
  }
}

TEST(RenderTable, TheWidthStepRunsAfterEveryRowWasMeasured) {
  std::vector<std::size_t> seen;
  const ListTable<Row> table{
      TableLayout::Padded,
      columns(),
      [&seen](std::vector<std::size_t>& widths) {
        seen = widths;
        widths[0] += 1;
      },
  };
  // "abcd" ties with the width 6 that "ab" left, so the name column ends at 8, then 9.
  EXPECT_EQ(renderTable(table, {{"ab", "x"}, {"abcd", "x"}}),
            "Name       Raw    Fixed  \n"
            "ab         <x>    abab   \n"
            "abcd       <x>    abcdabcd\n");
  EXPECT_EQ(seen, (std::vector<std::size_t>{8, 5, 5}));
}

}  // namespace
}  // namespace plyx::platform
