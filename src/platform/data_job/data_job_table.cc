/*
 * Renders data jobs as a tabbed table and checkpoints as plain text, both showing the platform's
 * times in local time.
 */
#include "platform/data_job/data_job_table.h"

#include "platform/data_job/data_job_time.h"
#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderDataJobTable(const ListDataJobInfoResponse& list) {
  using J = DataJobInfoDto;
  // Built once on first call and then reused. Each column gives a header, a width number, its
  // sizing and how a cell is taken from a job.
  static const ListTable<J> table{
      TableLayout::Tabbed,
      {
          {"Name", 4, Sizing::Grows, [](const J& j) { return j.Name; }},
          {"ID", 2, Sizing::Grows, [](const J& j) { return j.Id; }},
          {"Type", 4, Sizing::Grows, [](const J& j) { return j.Type; }},
          {"Status", 6, Sizing::Grows, [](const J& j) { return j.Status; }},
          {"Creator", 7, Sizing::Grows, [](const J& j) { return j.Creator; }},
          {"Created", 22, Sizing::Fixed,
           [](const J& j) { return transferToLocalTime(j.CreateTime); }},
          {"Duration", 22, Sizing::Fixed,
           [](const J& j) { return computeTimeDiff(j.CreateTime, j.EndTime); }},
          // Sized by the platform's own time text, shown in local time.
          {"end_time", 8, Sizing::Grows, [](const J& j) { return transferToLocalTime(j.EndTime); },
           [](const J& j) { return j.EndTime; }},
      },
  };
  return renderTable(table, list.DataJobs);
}

std::string renderCheckpoints(const CheckpointsLogResponse& checkpoints) {
  std::string out;
  for (const auto& checkpoint : checkpoints.Logs) {
    // Each checkpoint gives its local time, its message and a blank line, so the text ends with
    // two line ends; no checkpoints gives an empty string.
    out += transferToLocalTime(checkpoint.Timestamp) + "\n" + checkpoint.Message + "\n\n";
  }
  return out;
}

}  // namespace plyx::platform
