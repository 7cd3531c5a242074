#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/key_value_args.h"
#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

/// Whether an app or workflow carries one of the labels `wanted` (the split `labelFilter`);
/// every item does when `labelFilter` is empty.
template <class Item>
bool carriesWantedLabel(const Item& item, const std::string& labelFilter,
                        const std::vector<std::string>& wanted) {
  if (labelFilter.empty()) return true;
  return std::any_of(item.Labels.begin(), item.Labels.end(), [&](const std::string& label) {
    return std::find(wanted.begin(), wanted.end(), label) != wanted.end();
  });
}

/// The items `renderToolTable` shows for `labelFilter`.
template <class Item>
std::vector<Item> itemsWithWantedLabel(std::vector<Item> items, const std::string& labelFilter) {
  const std::vector<std::string> wanted = getSplitList(labelFilter);
  std::erase_if(items,
                [&](const Item& item) { return !carriesWantedLabel(item, labelFilter, wanted); });
  return items;
}

/// The list table of apps and workflows, which share their columns: widths measured over
/// every item, lines only for the items carrying one of the labels of `labelFilter`
/// (";"-separated; empty shows every item). An item made in the current project shows
/// `currentProject` as its source project. `Item` has Id, Name, Version, Labels,
/// SourceProjectName, UserName, CreateTime and UpdateTime.
template <class Item>
std::string renderToolTable(const std::vector<Item>& items, const std::string& currentProject,
                            const std::string& labelFilter) {
  const auto joinedLabels = [](const Item& item) {
    std::string joined;
    for (const auto& label : item.Labels) joined += (joined.empty() ? "" : ",") + label;
    return joined;
  };
  const ListTable<Item> table{
      TableLayout::Padded,
      {
          {"id", 2, Sizing::Grows, [](const Item& a) { return a.Id; }},
          {"name", 4, Sizing::Grows, [](const Item& a) { return a.Name; }},
          {"version", 7, Sizing::Grows, [](const Item& a) { return a.Version; }},
          {"label", 5, Sizing::Grows, joinedLabels},
          // Measured by the raw value: an item made here has none, but shows the project.
          {"source_kestrune_project_name", 28, Sizing::Grows,
           [&](const Item& a) {
             return a.SourceProjectName.empty() ? currentProject : a.SourceProjectName;
           },
           [](const Item& a) { return a.SourceProjectName; }},
          {"user_name", 9, Sizing::Grows, [](const Item& a) { return a.UserName; }},
          {"create_time", 22, Sizing::Fixed,
           [](const Item& a) { return transferToLocalTime(a.CreateTime); }},
          {"update_time", 22, Sizing::Fixed,
           [](const Item& a) { return transferToLocalTime(a.UpdateTime); }},
      },
      [](std::vector<std::size_t>& widths) { widths[5] += 1; },
  };
  const std::vector<std::string> wanted = getSplitList(labelFilter);
  return renderTable<Item>(
      table, items, [&](const Item& a) { return carriesWantedLabel(a, labelFilter, wanted); });
}

}  // namespace plyx::platform
