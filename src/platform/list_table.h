#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/table_format.h"

namespace plyx::platform {

/// One column of a list table: its header, its starting width, whether rows may widen it
/// (by the getMaxLen step), and how a row fills its cell.
template <class Row>
struct Column {
  std::string header;
  std::size_t startWidth;
  bool grows;
  std::function<std::string(const Row&)> cell;
};

/// A list table whose cells are padded with blanks to the column width plus two, measured in
/// console columns; a longer cell is printed whole. Every line, header included, ends with a
/// line feed after the padding of its last cell.
template <class Row>
std::string renderPaddedTable(const std::vector<Column<Row>>& columns, const std::vector<Row>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& column : columns) widths.push_back(column.startWidth);
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : rows) {
    auto& line = cells.emplace_back();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      line.push_back(columns[i].cell(row));
      if (columns[i].grows) widths[i] = getMaxLen(widths[i], cellCandidate(line.back()));
    }
  }
  auto renderLine = [&](const std::vector<std::string>& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
      out += line[i];
      const std::size_t used = DisplayWidth(line[i]);
      if (used < widths[i] + 2) out.append(widths[i] + 2 - used, ' ');
    }
    return out + "\n";
  };
  std::vector<std::string> header;
  for (const auto& column : columns) header.push_back(column.header);
  std::string out = renderLine(header);
  for (const auto& line : cells) out += renderLine(line);
  return out;
}

}  // namespace plyx::platform
