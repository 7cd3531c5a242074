#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/table_format.h"

namespace plyx::platform {

/// How the lines of a list table are laid out; the column widths are worked out the same
/// way for both.
enum class TableLayout {
  /// formatListString: each cell padded to its column width, then a tab.
  Tabbed,
  /// Each cell padded with blanks to its column width plus two, nothing between cells.
  Padded,
};

/// Whether the rows may widen a column.
enum class Sizing { Fixed, Grows };

/// One column of a list table. A growing column starts at `startWidth` and offers each
/// row's `widthText` (the cell itself when not given) to getMaxLen, through cellCandidate;
/// some tables measure the raw value while they show a converted one.
template <class Row>
struct Column {
  std::string header;
  std::size_t startWidth;
  Sizing sizing;
  std::function<std::string(const Row&)> cell;
  // No "= nullptr" here or below: g++ 12 crashes on that initializer in these aggregates;
  // an omitted member is empty all the same.
  std::function<std::string(const Row&)> widthText;
};

/// A list table declared as data: its layout, its columns, and an optional step that
/// changes the widths after every row was measured and before any line is written.
template <class Row>
struct ListTable {
  TableLayout layout;
  std::vector<Column<Row>> columns;
  std::function<void(std::vector<std::size_t>& widths)> adjustWidths;
};

namespace list_table_detail {

/// One line in `layout`, ended by a line feed; a cell longer than its width is printed
/// whole. `widths` and `cells` have the same length.
std::string formatLine(TableLayout layout, const std::vector<std::size_t>& widths,
                       const std::vector<std::string>& cells);

}  // namespace list_table_detail

/// Writes the header line, then one line per row in order, once every row has had its say
/// on the column widths. Rows for which `shown` says no are measured but not printed (a
/// filtered list keeps the widths of the whole one). Lines go out one by one, so a long list
/// costs its rows and one line, not its whole text as well.
template <class Row>
void printTable(std::ostream& out, const ListTable<Row>& table, const std::vector<Row>& rows,
                const std::function<bool(const Row&)>& shown = {}) {
  std::vector<std::size_t> widths;
  std::vector<std::string> header;
  for (const auto& column : table.columns) {
    widths.push_back(column.startWidth);
    header.push_back(column.header);
  }
  // Cells are made twice, once to measure and once to print, rather than kept: for a long
  // list the kept cells would cost several times the answer itself.
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const auto& column = table.columns[i];
      if (column.sizing != Sizing::Grows) continue;
      const std::string measured = column.widthText ? column.widthText(row) : column.cell(row);
      widths[i] = getMaxLen(widths[i], cellCandidate(measured));
    }
  }
  if (table.adjustWidths) table.adjustWidths(widths);
  out << list_table_detail::formatLine(table.layout, widths, header);
  std::vector<std::string> line;
  for (const auto& row : rows) {
    if (shown && !shown(row)) continue;
    line.clear();
    for (const auto& column : table.columns) line.push_back(column.cell(row));
    out << list_table_detail::formatLine(table.layout, widths, line);
  }
}

/// printTable's lines as one text.
template <class Row>
std::string renderTable(const ListTable<Row>& table, const std::vector<Row>& rows,
                        const std::function<bool(const Row&)>& shown = {}) {
  std::ostringstream out;
  printTable(out, table, rows, shown);
  return std::move(out).str();
}

}  // namespace plyx::platform
