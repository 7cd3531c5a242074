/*
 * Formats archive lists as a tabbed table and single archives as JSON, for the archive commands to
 * print.
 */
#include "platform/archive/archive_table.h"

#include "platform/file_size.h"
#include "platform/list_table.h"
#include "platform/record.h"
#include "platform/time_format.h"
#include "util/json_text.h"

namespace plyx::platform {

std::string renderArchiveTable(const ListArchiveResponse& list) {
  using A = ArchiveDto;
  // The number columns are sized by their digits, whatever form the cell shows.
  static const ListTable<A> table{
      TableLayout::Tabbed,
      {
          {"Name", 4, Sizing::Grows, [](const A& a) { return a.Name; }},
          {"Region", 6, Sizing::Grows, [](const A& a) { return a.Region; }},
          {"ID", 2, Sizing::Grows, [](const A& a) { return a.Id; }},
          {"Type", 4, Sizing::Grows, [](const A& a) { return a.Type; }},
          {"Size", 4, Sizing::Grows, [](const A& a) { return formatFileSize(a.Size); },
           [](const A& a) { return std::to_string(a.Size); }},
          {"Operator", 8, Sizing::Grows, [](const A& a) { return a.OperatorName; }},
          {"Start Time", 22, Sizing::Fixed,
           [](const A& a) { return transferToLocalTime(a.StartTime); }},
          {"End Time", 22, Sizing::Fixed,
           [](const A& a) { return transferToLocalTime(a.EndTime); }},
          {"Archive Days", 12, Sizing::Grows,
           [](const A& a) { return std::to_string(a.ArchiveDays); }},
          {"Storage Type", 12, Sizing::Grows, [](const A& a) { return a.StorageType; }},
      },
  };
  // Rows follow the order of list.Backups; Count is not shown.
  return renderTable(table, list.Backups);
}

std::string renderArchive(const ArchiveDto& archive) {
  // The archive is encoded back through its fields table, so members appear in record order.
  return util::dumpJsonReplacingInvalid(encodeRecord(archive), 1, '\t');
}

}  // namespace plyx::platform
