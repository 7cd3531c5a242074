/*
 * Works out per-task, per-job and total usage from job details and renders it as a table, CSV or
 * JSON. usageRows calls taskFigures for each runtime entry. taskFigures takes running seconds from
 * the create and finish times, multiplies them by the task's declared resources, and prices them
 * with the rates from parseUsageRates. Job and total rows add up whatever figures exist. The table
 * and CSV share the column list from usageColumns, while the JSON follows the row order usageRows
 * produces.
 */
#include "platform/job/job_usage.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/job/job_export_csv.h"
#include "platform/key_value_args.h"
#include "platform/list_table.h"
#include "util/duration_text.h"
#include "util/time_stamp.h"

namespace plyx::platform {
namespace {

/// A decimal number not below zero, with an optional unit letter at its end.
std::optional<double> readAmount(std::string_view text, char unit) {
  // Strips one trailing unit letter, matched case-sensitively, when a unit is given; unit 0 strips
  // nothing. With 'C', "2C" reads as 2, while "C" alone leaves nothing and reads as no amount.
  if (!text.empty() && unit != 0 && text.back() == unit) text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse. A number followed by other text, an infinite or not-a-number value,
  // and a negative value all give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  return value;
}

struct RateName {
  const char* name;
  // Points to the UsageRates member the name sets, so parseUsageRates can write through
  // rates.*rate without naming each field.
  std::optional<double> UsageRates::*rate;
};

constexpr RateName kRateNames[] = {
    {"cpu", &UsageRates::cpu},
    {"memory", &UsageRates::memory},
    {"gpu", &UsageRates::gpu},
};

std::optional<std::chrono::sys_seconds> readTime(const std::string& text) {
  const auto fields = util::readTimeStamp(text, util::kUtcWithFraction);
  if (!fields) return std::nullopt;
  return fields->utcSeconds();
}

/// The seconds of one run: no create time is a run not started yet.
std::optional<std::int64_t> runSeconds(const std::string& create, const std::string& finish,
                                       std::chrono::system_clock::time_point now) {
  // A missing create time counts as zero seconds, which is still a figure; an unreadable create or
  // finish time gives none.
  if (create.empty()) return 0;
  const auto from = readTime(create);
  if (!from) return std::nullopt;
  // An open run is counted up to now, floored to whole seconds.
  const auto to = finish.empty() ? std::optional(std::chrono::floor<std::chrono::seconds>(now))
                                 : readTime(finish);
  if (!to) return std::nullopt;
  // A finish before the create time counts as zero rather than as a negative time.
  return std::max<std::int64_t>(0, (*to - *from).count());
}

std::optional<std::int64_t> taskSeconds(const TaskRuntimeInfo& info,
                                        std::chrono::system_clock::time_point now) {
  // With no sub-task list, or an empty one, the task's own times count. Otherwise the task's own
  // times are ignored, and one unreadable sub-task time leaves the whole task without a figure.
  if (!info.SubTasks || info.SubTasks->empty()) {
    return runSeconds(info.CreateTime, info.FinishTime, now);
  }
  std::int64_t sum = 0;
  for (const auto& sub : *info.SubTasks) {
    const auto seconds = runSeconds(sub.CreateTime, sub.FinishTime, now);
    if (!seconds) return std::nullopt;
    sum += *seconds;
  }
  return sum;
}

std::optional<double> times(std::optional<double> amount, std::optional<std::int64_t> seconds) {
  if (!amount || !seconds) return std::nullopt;
  // Multiplies the amount by the hours: 2 cores over 1800 s give 2 * 1800 / 3600 = 1.0 core-hours.
  return *amount * static_cast<double>(*seconds) / 3600.0;
}

/// Each rated figure times its rate; nothing when a rated figure is missing.
std::optional<double> costOf(const UsageFigures& f, const UsageRates& rates) {
  // With no rates at all there is no cost. Unrated figures are skipped, but a rated figure that is
  // missing leaves the cost empty. With cpu=0.05 and 2 core-hours, the cost is 0.10.
  if (!rates.any()) return std::nullopt;
  double cost = 0;
  const std::pair<std::optional<double>, std::optional<double>> parts[] = {
      {rates.cpu, f.cpuCoreHours}, {rates.memory, f.memoryGibHours}, {rates.gpu, f.gpuHours}};
  for (const auto& [rate, figure] : parts) {
    if (!rate) continue;
    if (!figure) return std::nullopt;
    cost += *rate * *figure;
  }
  return cost;
}

template <class T>
void addTo(std::optional<T>& sum, const std::optional<T>& part) {
  // A missing part is skipped and a sum with no parts stays empty. So a job whose tasks all lack a
  // figure shows none, while a job missing only some tasks' figures shows the sum of the rest.
  if (part) sum = sum.value_or(T{}) + *part;
}

void addFigures(UsageFigures& sum, const UsageFigures& part) {
  addTo(sum.runningSeconds, part.runningSeconds);
  addTo(sum.cpuCoreHours, part.cpuCoreHours);
  addTo(sum.memoryGibHours, part.memoryGibHours);
  addTo(sum.gpuHours, part.gpuHours);
  addTo(sum.cost, part.cost);
}

// Returns the first declared task with that name; without a match, only the running time can be
// given.
const WorkflowResources* resourcesOf(const JobDetail& job, const std::string& task) {
  if (!job.Tasks) return nullptr;
  for (const auto& t : *job.Tasks) {
    if (t.TaskName == task) return &t.Resource;
  }
  return nullptr;
}

UsageFigures taskFigures(const JobDetail& job, const TaskRuntimeInfo& info,
                         std::chrono::system_clock::time_point now, const UsageRates& rates) {
  UsageFigures f;
  f.runningSeconds = taskSeconds(info, now);
  if (const auto* resources = resourcesOf(job, info.TaskName)) {
    f.cpuCoreHours = times(readAmount(resources->Cpu, 'C'), f.runningSeconds);
    f.memoryGibHours = times(readAmount(resources->Memory, 'G'), f.runningSeconds);
    f.gpuHours = times(readAmount(resources->Gpu, 0), f.runningSeconds);
  }
  // Cost is priced per task; the job and total costs are sums of these, not priced again.
  f.cost = costOf(f, rates);
  return f;
}

std::string hours(const std::optional<double>& value, const char* none) {
  if (!value) return none;
  char text[32];
  // Two decimals, used for the cost as well as for the hours.
  std::snprintf(text, sizeof text, "%.2f", *value);
  return text;
}

std::string running(const std::optional<std::int64_t>& seconds, const char* none) {
  return seconds ? util::durationText(std::chrono::seconds(*seconds)) : none;
}

/// The columns of the table and of the CSV: header and cell, given the text for no figure.
struct UsageColumn {
  const char* header;
  std::function<std::string(const UsageRow&, const char* none)> cell;
};

const std::vector<UsageColumn>& usageColumns() {
  // Built once and kept for the whole run, so the table's cell callbacks may hold references into
  // it. The cost column must stay last, because shownColumns drops it by cutting the last entry. A
  // row with an empty job id is shown as TOTAL.
  static const std::vector<UsageColumn> columns = {
      {"JOB ID",
       [](const UsageRow& r, const char*) { return r.jobId.empty() ? "TOTAL" : r.jobId; }},
      {"TASK", [](const UsageRow& r, const char*) { return r.task; }},
      {"RUNNING",
       [](const UsageRow& r, const char* none) { return running(r.figures.runningSeconds, none); }},
      {"CPU CORE-HOURS",
       [](const UsageRow& r, const char* none) { return hours(r.figures.cpuCoreHours, none); }},
      {"MEMORY GIB-HOURS",
       [](const UsageRow& r, const char* none) { return hours(r.figures.memoryGibHours, none); }},
      {"GPU-HOURS",
       [](const UsageRow& r, const char* none) { return hours(r.figures.gpuHours, none); }},
      {"EST. COST",
       [](const UsageRow& r, const char* none) { return hours(r.figures.cost, none); }},
  };
  return columns;
}

std::size_t shownColumns(bool withCost) {
  return usageColumns().size() - (withCost ? 0 : 1);
}

nlohmann::json figuresJson(const UsageFigures& f, bool withCost) {
  const auto number = [](const auto& value) {
    // Missing figures become JSON null rather than being left out.
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  };
  nlohmann::json out = {{"running_seconds", number(f.runningSeconds)},
                        {"cpu_core_hours", number(f.cpuCoreHours)},
                        {"memory_gib_hours", number(f.memoryGibHours)},
                        {"gpu_hours", number(f.gpuHours)}};
  if (withCost) out["estimated_cost"] = number(f.cost);
  return out;
}

}  // namespace

UsageRates parseUsageRates(std::string_view text) {
  UsageRates rates;
  // Each item is split at its first '='. An item without one, with an unknown name, or with a
  // price readAmount rejects throws; a name given twice keeps its last price.
  for (const auto& item : splitAll(text, ",")) {
    const auto equals = item.find('=');
    const std::string name = item.substr(0, equals);
    const RateName* known = nullptr;
    for (const auto& rate : kRateNames) {
      if (name == rate.name) known = &rate;
    }
    const auto price = equals == std::string::npos
                           ? std::nullopt
                           : readAmount(std::string_view(item).substr(equals + 1), 0);
    if (known == nullptr || !price) {
      throw UsageRatesError("the rate \"" + item +
                            "\" does not read; rates are given as cpu=PRICE,memory=PRICE,"
                            "gpu=PRICE (per core-hour, GiB-hour and GPU-hour)");
    }
    rates.*(known->rate) = price;
  }
  return rates;
}

std::vector<UsageRow> usageRows(const std::vector<JobDetail>& jobs,
                                std::chrono::system_clock::time_point now,
                                const UsageRates& rates) {
  std::vector<UsageRow> rows;
  UsageRow total;
  for (const auto& job : jobs) {
    // The job's own row starts with empty figures and gathers its tasks' figures as they are made.
    // A job with no runtime info gives only this row, with no figures.
    UsageRow jobRow{job.Id, job.Name, "", {}};
    for (const auto& info : job.TaskRuntimeInfos.value_or(std::vector<TaskRuntimeInfo>{})) {
      UsageRow taskRow{job.Id, job.Name, info.TaskName, taskFigures(job, info, now, rates)};
      addFigures(jobRow.figures, taskRow.figures);
      rows.push_back(std::move(taskRow));
    }
    addFigures(total.figures, jobRow.figures);
    rows.push_back(std::move(jobRow));
  }
  // The total has an empty job id and an empty task, which the renderers use to recognise it.
  rows.push_back(std::move(total));
  return rows;
}

std::string renderUsageTable(const std::vector<UsageRow>& rows, bool withCost) {
  ListTable<UsageRow> table{TableLayout::Padded, {}, {}};
  for (std::size_t i = 0; i < shownColumns(withCost); ++i) {
    const auto& column = usageColumns()[i];
    // Each column is at least as wide as its header and grows with its cells. The callback holds a
    // reference into the static column list, which outlives the table.
    table.columns.push_back({column.header, std::string(column.header).size(), Sizing::Grows,
                             [&column](const UsageRow& r) { return column.cell(r, "--"); }});
  }
  return renderTable(table, rows);
}

std::string renderUsageCsv(const std::vector<UsageRow>& rows, bool withCost) {
  // Joins the shown columns' texts, each passed through csvField, with commas, and ends the line
  // with CR LF.
  const auto line = [&](const std::function<std::string(const UsageColumn&)>& field) {
    std::string text;
    for (std::size_t i = 0; i < shownColumns(withCost); ++i) {
      text += (i > 0 ? "," : "") + csvField(field(usageColumns()[i]));
    }
    return text + "\r\n";
  };
  std::string csv = line([](const UsageColumn& c) { return std::string(c.header); });
  for (const auto& row : rows) {
    csv += line([&row](const UsageColumn& c) { return c.cell(row, ""); });
  }
  return csv;
}

std::string usageJson(const std::vector<UsageRow>& rows, bool withCost, int indent) {
  nlohmann::json jobs = nlohmann::json::array();
  nlohmann::json tasks = nlohmann::json::array();
  nlohmann::json total;
  for (const auto& row : rows) {
    // Relies on the order from usageRows: task rows collect in tasks until their job's row takes
    // them and starts a new list. The row with neither a task nor a job id is the total.
    if (!row.task.empty()) {
      nlohmann::json task = {{"task_name", row.task}};
      task.update(figuresJson(row.figures, withCost));
      tasks.push_back(std::move(task));
    } else if (!row.jobId.empty()) {
      nlohmann::json job = {{"id", row.jobId}, {"name", row.jobName}, {"tasks", tasks}};
      job.update(figuresJson(row.figures, withCost));
      jobs.push_back(std::move(job));
      tasks = nlohmann::json::array();
    } else {
      total = figuresJson(row.figures, withCost);
    }
  }
  // A negative indent gives one line, as nlohmann::json::dump does.
  return nlohmann::json{{"jobs", jobs}, {"total", total}}.dump(indent);
}

}  // namespace plyx::platform
