/*
 * Renders the notebook list as a tabbed table whose columns read name, id, status, image name and
 * the two times, converted to local time, from each entity.
 */
#include "platform/notebook/notebook_table.h"

#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderNotebookTable(const ListNotebookResponse& list) {
  using N = NotebookEntity;
  // Built once on the first call and reused; the number in each column appears to be a width hint,
  // with the time columns fixed and the others allowed to grow.
  static const ListTable<N> table{
      TableLayout::Tabbed,
      {
          {"Name", 4, Sizing::Grows, [](const N& n) { return n.Name; }},
          {"ID", 2, Sizing::Grows, [](const N& n) { return n.Id; }},
          {"Status", 6, Sizing::Grows, [](const N& n) { return n.Status; }},
          {"Container Image", 15, Sizing::Grows, [](const N& n) { return n.Image.Info.ImageName; }},
          {"Created", 22, Sizing::Fixed,
           [](const N& n) { return transferToLocalTime(n.CreateTime); }},
          {"Updated", 22, Sizing::Fixed,
           [](const N& n) { return transferToLocalTime(n.UpdateTime); }},
      },
  };
  return renderTable(table, list.Notebooks);
}

}  // namespace plyx::platform
