/*
 * Renders the job tables the commands print through ListTable and renderTable. renderJobTable lays
 * out one row per listed job. renderUnboundLabels writes the node-label warnings of `create job`,
 * using a small two-column table of names and labels. joined and firstOf turn label lists into a
 * single cell.
 */
#include "platform/job/job_table.h"

#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {
namespace {

// Joins with "," and no spaces: ["a","b"] gives "a,b", and an empty list gives "".
std::string joined(const std::vector<std::string>& labels) {
  std::string text;
  for (const auto& label : labels) text += (text.empty() ? "" : ",") + label;
  return text;
}

// Only the first node label is shown. An empty list gives an empty cell.
std::string firstOf(const std::vector<std::string>& labels) {
  return labels.empty() ? "" : labels.front();
}

/// A two-column table of names and their first unbound node label.
struct UnboundLabel {
  std::string name;
  std::string label;
};

// Uses the tabbed layout. The minimum widths 4 and 11 equal the header lengths.
std::string unboundTable(const std::vector<UnboundLabel>& rows) {
  using U = UnboundLabel;
  const ListTable<U> table{
      TableLayout::Tabbed,
      {{"name", 4, Sizing::Grows, [](const U& u) { return u.name; }},
       {"node_labels", 11, Sizing::Grows, [](const U& u) { return u.label; }}}};
  return renderTable<U>(table, rows);
}

constexpr const char* kUnboundNote =
    " in the job are not set on any compute node. Before your set the labels, the app will be "
    "stuck in the waiting for scheduling state.\n";

}  // namespace

// The two time columns have a fixed width of 20 and are converted with transferToLocalTime. Every
// other column grows from a minimum equal to its header's length.
std::string renderJobTable(const GetJobListResponse& list) {
  using J = JobListContent;
  const ListTable<J> table{
      TableLayout::Padded,
      {
          {"job_id", 6, Sizing::Grows, [](const J& j) { return j.Id; }},
          {"job_name", 8, Sizing::Grows, [](const J& j) { return j.Name; }},
          {"tool_name", 9, Sizing::Grows, [](const J& j) { return j.Tool.ToolName; }},
          {"tool_version", 12, Sizing::Grows, [](const J& j) { return j.Tool.ToolVersion; }},
          {"tool_type", 9, Sizing::Grows, [](const J& j) { return j.Tool.ToolType; }},
          {"status", 6, Sizing::Grows, [](const J& j) { return j.Status; }},
          {"user_name", 9, Sizing::Grows, [](const J& j) { return j.UserName; }},
          {"create_time", 20, Sizing::Fixed,
           [](const J& j) { return transferToLocalTime(j.CreateTime); }},
          {"finish_time", 20, Sizing::Fixed,
           [](const J& j) { return transferToLocalTime(j.FinishTime); }},
          {"labels", 6, Sizing::Grows, [](const J& j) { return joined(j.Labels); }},
      },
  };
  return renderTable<J>(table, list.Jobs);
}

// The two parts are independent, so both can appear. The app part appears when AppInfos is
// non-empty, and the job part when JobInfo is present with a non-empty JobName.
std::string renderUnboundLabels(const CreateJobResponse& created) {
  std::string out;
  if (!created.AppInfos.empty()) {
    std::vector<UnboundLabel> rows;
    for (const auto& app : created.AppInfos)
      rows.push_back({app.AppName, firstOf(app.AppNodeLabels)});
    out += std::string("The compute node labels of the following app") + kUnboundNote;
    out += unboundTable(rows);
    out += "You can go to Compute Resources to add the labels.\n";
  }
  if (created.JobInfo && !created.JobInfo->JobName.empty()) {
    out += std::string("The compute node labels of the following job") + kUnboundNote;
    // A one-row table for the job itself.
    out += unboundTable({{created.JobInfo->JobName, firstOf(created.JobInfo->JobNodeLabels)}});
  }
  return out;
}

}  // namespace plyx::platform
