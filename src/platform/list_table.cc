/*
 * Turns one row of cells into a table line: the tabbed layout goes to formatListString, the padded
 * one is built here.
 */
#include "platform/list_table.h"

namespace plyx::platform::list_table_detail {

std::string formatLine(TableLayout layout, const std::vector<std::size_t>& widths,
                       const std::vector<std::string>& cells) {
  if (layout == TableLayout::Tabbed) return formatListString(widths, cells);
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    line += cells[i];
    const std::size_t used = displayWidth(cells[i]);
    // Width 5 and a cell 3 wide get 4 blanks; a cell 7 or more wide gets none and runs into the
    // next.
    if (used < widths[i] + 2) line.append(widths[i] + 2 - used, ' ');
  }
  return line + "\n";
}

}  // namespace plyx::platform::list_table_detail
