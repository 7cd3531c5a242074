/*
 * Lays out the label list as a tabbed table. The static column list is built on the first call and
 * reused by every later one.
 */
#include "platform/label/label_table.h"

#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderLabelTable(const ListLabelResponse& list) {
  using L = LabelResponseItem;
  // The time columns carry a second function returning the raw time text, which the header says
  // sizes them, while the cell itself shows local time.
  static const ListTable<L> table{
      TableLayout::Tabbed,
      {
          {"Id", 2, Sizing::Grows, [](const L& l) { return l.Id; }},
          {"Label", 5, Sizing::Grows, [](const L& l) { return l.Name; }},
          {"Creator", 7, Sizing::Grows, [](const L& l) { return l.Creator; }},
          {"Created", 7, Sizing::Grows,
           [](const L& l) { return transferToLocalTime(l.CreateTime); },
           [](const L& l) { return l.CreateTime; }},
          {"Updated", 7, Sizing::Grows,
           [](const L& l) { return transferToLocalTime(l.UpdateTime); },
           [](const L& l) { return l.UpdateTime; }},
          {"Description", 11, Sizing::Grows, [](const L& l) { return l.Description; }},
      },
  };
  return renderTable(table, list.Labels);
}

}  // namespace plyx::platform
