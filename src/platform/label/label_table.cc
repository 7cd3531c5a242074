#include "platform/label/label_table.h"

#include "platform/tab_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderLabelTable(const ListLabelResponse& list) {
  using L = LabelResponseItem;
  static const std::vector<TabColumn<L>> columns = {
      growingColumn<L>("Id", 2, [](const L& l) { return l.Id; }),
      growingColumn<L>("Label", 5, [](const L& l) { return l.Name; }),
      growingColumn<L>("Creator", 7, [](const L& l) { return l.Creator; }),
      {"Created", 7, [](const L& l) { return transferToLocalTime(l.CreateTime); },
       [](const L& l) { return l.CreateTime; }},
      {"Updated", 7, [](const L& l) { return transferToLocalTime(l.UpdateTime); },
       [](const L& l) { return l.UpdateTime; }},
      growingColumn<L>("Description", 11, [](const L& l) { return l.Description; }),
  };
  return renderTabTable(columns, list.Labels);
}

}  // namespace plyx::platform
