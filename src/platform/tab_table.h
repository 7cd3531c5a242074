#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/table_format.h"

namespace plyx::platform {

/// One column of a tab-separated list table. `widthText`, when set, gives the text whose
/// length widens the column through getMaxLen (usually the cell itself, but some tables
/// measure the raw value while they show a converted one); without it the width is fixed.
template <class Row>
struct TabColumn {
  std::string header;
  std::size_t startWidth;
  std::function<std::string(const Row&)> cell;
  std::function<std::string(const Row&)> widthText;
};

/// A column that widens with its own cells.
template <class Row>
TabColumn<Row> growingColumn(std::string header, std::size_t startWidth,
                             std::function<std::string(const Row&)> cell) {
  return {std::move(header), startWidth, cell, cell};
}

/// A column of a fixed width.
template <class Row>
TabColumn<Row> fixedColumn(std::string header, std::size_t width,
                           std::function<std::string(const Row&)> cell) {
  return {std::move(header), width, std::move(cell), nullptr};
}

/// The header line and one line per row, each written with formatListString, after every
/// row has had its say on the column widths.
template <class Row>
std::string renderTabTable(const std::vector<TabColumn<Row>>& columns,
                           const std::vector<Row>& rows) {
  std::vector<std::size_t> widths;
  std::vector<std::string> header;
  for (const auto& column : columns) {
    widths.push_back(column.startWidth);
    header.push_back(column.header);
  }
  std::vector<std::vector<std::string>> lines;
  for (const auto& row : rows) {
    auto& line = lines.emplace_back();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      line.push_back(columns[i].cell(row));
      if (columns[i].widthText) {
        widths[i] = getMaxLen(widths[i], cellCandidate(columns[i].widthText(row)));
      }
    }
  }
  std::string out = formatListString(widths, header);
  for (const auto& line : lines) out += formatListString(widths, line);
  return out;
}

}  // namespace plyx::platform
