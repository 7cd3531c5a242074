/*
 * Turns a job detail into fixed-width text lines. timelineRows gathers one row per task, and
 * optionally one per sub-task run, in jobTaskOrder. timelineLines then fixes the axis span from
 * the parsed times of the job and the rows, and sizes the name, bar and duration columns. It draws
 * the header, the axis from axisLines, one bar per row through barOf, and a legend. Widths are
 * counted in UTF-8 characters, not bytes, and colour escapes are added only after the widths are
 * fixed, so they never count toward the width.
 */
#include "platform/job/job_timeline.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>

#include "platform/job/job_task_order.h"
#include "util/control_characters.h"
#include "util/duration_text.h"
#include "util/time_stamp.h"

namespace plyx::platform {
namespace {

using TimelineTime = std::chrono::sys_seconds;

/// How a status is drawn; the last row stands for every status the others do not name.
struct TimelineLook {
  const char* status;
  const char* word;
  const char* block;
  const char* ascii;
  const char* colour;  // the SGR parameter
};

// lookOf matches the rows in order. The last row's empty status is never compared and serves only
// as the fallback, so that row must stay last.
constexpr TimelineLook kTimelineLooks[] = {
    {"SUCCEEDED", "succeeded", "\u2588", "#", "32"}, {"RUNNING", "running", "\u2593", "=", "36"},
    {"FAILED", "failed", "\u2592", "x", "31"},       {"PENDING", "pending", "\u2591", ".", "90"},
    {"CANCELLED", "cancelled", "\u2584", "-", "33"}, {"", "other", "\u2580", "?", "35"},
};
constexpr std::size_t kLookCount = std::size(kTimelineLooks);

/// The axis and clipping characters of each character set.
struct TimelineGlyphs {
  const char* axisStart;
  const char* axisTick;
  const char* axisLine;
  const char* axisEnd;
  const char* clipped;
};

constexpr TimelineGlyphs kBlockGlyphs{"\u251c", "\u253c", "\u2500", "\u2524", "\u2026"};
constexpr TimelineGlyphs kAsciiGlyphs{"+", "+", "-", "+", "~"};

constexpr int kNarrowestTimeline = 20;
constexpr int kNarrowestName = 4;
constexpr int kWidestDuration = 12;
constexpr char kUnknownTime[] = "--";

// Upper-cases ASCII letters only, so "Succeeded" and "succeeded" both pick the first row. Any
// status not named in the first five rows, the empty one included, gets the last index.
std::size_t lookOf(const std::string& status) {
  std::string upper = status;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (std::size_t i = 0; i + 1 < kLookCount; ++i) {
    if (upper == kTimelineLooks[i].status) return i;
  }
  return kLookCount - 1;
}

std::optional<TimelineTime> timelineTime(const std::string& text) {
  const auto fields = util::readTimeStamp(text, util::kUtcWithFraction);
  if (!fields) return std::nullopt;
  return fields->utcSeconds();
}

// Falls back to "--" when the time cannot be converted to local time, or when the formatted text
// is empty or does not fit the 64-byte buffer; strftime reports both of these as zero.
std::string localTimelineText(TimelineTime time, const char* format) {
  const std::time_t seconds = time.time_since_epoch().count();
  std::tm local{};
  char shown[64];
  if (localtime_r(&seconds, &local) == nullptr ||
      std::strftime(shown, sizeof shown, format, &local) == 0) {
    return kUnknownTime;
  }
  return shown;
}

/// Columns a text takes: one per UTF-8 character.
int columnsOf(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a three-byte block
  // glyph counts as one column. Each character counts as one column whatever its display width.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

/// `text` in at most `columns` columns, its end replaced by `clipped` when it is cut.
std::string clipToColumns(const std::string& text, int columns, const char* clipped) {
  if (columnsOf(text) <= columns) return text;
  std::string kept;
  int taken = 0;
  // Keeps columns - 1 characters together with the continuation bytes that follow each of them. It
  // stops at the first lead byte past that count, so no character is split: "abcdef" in 4 columns
  // gives "abc" plus the mark.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && ++taken > columns - 1) break;
    kept += text[i];
  }
  return kept + clipped;
}

// Never shortens: text already at or past `columns` comes back unchanged. With `right` the blanks
// go first, which right-aligns the text.
std::string padToColumns(const std::string& text, int columns, bool right = false) {
  const std::string pad(static_cast<std::size_t>(std::max(0, columns - columnsOf(text))), ' ');
  return right ? pad + text : text + pad;
}

/// One row: a task or a run of one. No start means nothing could be drawn; no end, a bar
/// that runs to the axis's end.
struct TimelineRow {
  std::string name;
  std::size_t look = kLookCount - 1;
  bool drawable = false;
  TimelineTime start;
  std::optional<TimelineTime> end;
};

template <class Run>
TimelineRow timelineRow(std::string name, const Run& run) {
  // The look comes from the status even when the row cannot be drawn. drawable stays false when
  // the create time does not parse, or when a finish is given but does not parse or lies before
  // the start.
  TimelineRow row{std::move(name), lookOf(run.Status)};
  const auto start = timelineTime(run.CreateTime);
  const auto end = timelineTime(run.FinishTime);
  if (!start || (!run.FinishTime.empty() && (!end || *end < *start))) return row;
  row.drawable = true;
  row.start = *start;
  // An empty finish leaves end empty, so the bar and the duration run to the axis's end.
  if (!run.FinishTime.empty()) row.end = end;
  return row;
}

std::vector<TimelineRow> timelineRows(const JobDetail& job, bool instances) {
  // Keyed by task name; when names repeat, emplace keeps the first run.
  std::map<std::string, const TaskRuntimeInfo*> runs;
  if (job.TaskRuntimeInfos) {
    for (const auto& run : *job.TaskRuntimeInfos) runs.emplace(run.TaskName, &run);
  }
  std::vector<TimelineRow> rows;
  for (const auto& name : jobTaskOrder(job)) {
    const auto run = runs.find(name);
    if (run == runs.end()) {
      // A task with no runtime info still gets a row, with the fallback look and no bar.
      rows.push_back({util::showControlCharacters(name)});
      continue;
    }
    rows.push_back(timelineRow(util::showControlCharacters(name), *run->second));
    if (!instances || !run->second->SubTasks) continue;
    for (const auto& sub : *run->second->SubTasks) {
      // Sub-task runs follow their task's row, indented by two blanks, and only when instances are
      // asked for.
      rows.push_back(timelineRow("  " + util::showControlCharacters(sub.SubTaskName), sub));
    }
  }
  return rows;
}

/// The time axis: from `start` to `end`, drawn in `columns` cells.
struct TimelineAxis {
  TimelineTime start;
  TimelineTime end;
  int columns = 1;

  // Maps a time to a cell in [0, columns]. The offset is clamped to the span, scaled by columns
  // and divided by the span, floored for a start and ceiled for an end. With a 100 s span over 50
  // cells, 33 s gives 1650 / 100 = cell 16 rounding down and 17 rounding up. The span must be
  // above zero, which timelineLines ensures.
  int cellOf(TimelineTime time, bool rounding_up) const {
    const auto span = (end - start).count();
    const auto offset = std::clamp<std::int64_t>((time - start).count(), 0, span);
    const auto scaled = offset * columns;
    const auto cell = rounding_up ? (scaled + span - 1) / span : scaled / span;
    return static_cast<int>(cell);
  }
};

std::string colouredText(const std::string& text, std::size_t look, bool colour) {
  if (!colour) return text;
  return std::string("\x1b[") + kTimelineLooks[look].colour + "m" + text + "\x1b[0m";
}

std::string glyphOf(std::size_t look, bool utf8) {
  return utf8 ? kTimelineLooks[look].block : kTimelineLooks[look].ascii;
}

std::string barOf(const TimelineRow& row, const TimelineAxis& axis, const TimelineSettings& s) {
  // first is kept below columns so that a bar starting at the axis's end still shows, and last is
  // at least first + 1 so every bar has at least one cell. The blanks before and after make the
  // line exactly columns wide.
  const int first = std::min(axis.cellOf(row.start, false), axis.columns - 1);
  const int last = std::max(first + 1, axis.cellOf(row.end.value_or(axis.end), true));
  std::string cells;
  for (int i = first; i < last; ++i) cells += glyphOf(row.look, s.utf8);
  return std::string(static_cast<std::size_t>(first), ' ') +
         colouredText(cells, row.look, s.colour) +
         std::string(static_cast<std::size_t>(axis.columns - last), ' ');
}

/// The labels above the axis and the axis itself, each after `indent` columns.
std::vector<std::string> axisLines(const TimelineAxis& axis, int indent, const TimelineGlyphs& g) {
  // Spans of a day or more show month, day and time in 11 characters; shorter spans show the time
  // of day in 8. labelColumns must match those widths.
  const bool days = axis.end - axis.start >= std::chrono::hours(24);
  const char* format = days ? "%m-%d %H:%M" : "%H:%M:%S";
  const int labelColumns = days ? 11 : 8;
  // Allows one interval per label width plus six blanks, kept between 1 and 6. For 60 columns and
  // 8-character labels that is 60 / 14 = 4 intervals, with ticks at cells 0, 15, 30, 44 and 59.
  const int intervals = std::clamp(axis.columns / (labelColumns + 6), 1, 6);
  std::string labels(static_cast<std::size_t>(axis.columns), ' ');
  // Cells hold whole glyph strings because the block glyphs take several bytes each.
  std::vector<std::string> line(static_cast<std::size_t>(axis.columns), g.axisLine);
  for (int i = 0; i <= intervals; ++i) {
    const int cell = static_cast<int>(std::lround(double(i) * (axis.columns - 1) / intervals));
    line[static_cast<std::size_t>(cell)] = i == 0           ? g.axisStart
                                           : i == intervals ? g.axisEnd
                                                            : g.axisTick;
    const auto at = axis.start + (axis.end - axis.start) * i / intervals;
    const std::string label = localTimelineText(at, format);
    // Centres the label on its tick and pulls it inside the axis. It is written only when the
    // labels line is wide enough and everything from one cell before it to its end is still blank.
    // Labels therefore never overlap and always keep a gap, and a skipped label leaves its tick
    // unlabelled.
    const int from = std::clamp(cell - labelColumns / 2, 0, axis.columns - labelColumns);
    const auto clear = static_cast<std::size_t>(std::max(0, from - 1));
    if (axis.columns >= labelColumns &&
        labels.find_first_not_of(' ', clear) >= static_cast<std::size_t>(from) + label.size()) {
      labels.replace(static_cast<std::size_t>(from), label.size(), label);
    }
  }
  while (!labels.empty() && labels.back() == ' ') labels.pop_back();
  std::string drawn;
  for (const auto& glyph : line) drawn += glyph;
  const std::string margin(static_cast<std::size_t>(indent), ' ');
  // When no label fits, only the axis line is returned.
  if (labels.empty()) return {margin + drawn};
  return {margin + labels, margin + drawn};
}

}  // namespace

std::vector<std::string> timelineLines(const JobDetail& job, const TimelineSettings& s) {
  // Widths under 20 are raised to 20 so that the bar column computed below stays positive.
  const int width = std::max(s.width, kNarrowestTimeline);
  const TimelineGlyphs& glyphs = s.utf8 ? kBlockGlyphs : kAsciiGlyphs;
  const auto rows = timelineRows(job, s.instances);

  // The axis starts at the job's creation, moved earlier to any drawable row that starts before
  // it. When the creation does not parse, the earliest drawable row sets the start.
  std::optional<TimelineTime> start = timelineTime(job.CreateTime);
  std::optional<TimelineTime> finish = timelineTime(job.FinishTime);
  // Without a parsed finish the axis ends at now. It is then stretched to the latest row end, or
  // to the row's start for a row still open.
  TimelineTime end = finish.value_or(s.now);
  for (const auto& row : rows) {
    if (!row.drawable) continue;
    if (!start || row.start < *start) start = row.start;
    end = std::max(end, row.end.value_or(row.start));
  }
  // A span of at least one second keeps cellOf from dividing by zero when everything happened
  // within the same second.
  if (start) end = std::max(end, *start + std::chrono::seconds(1));

  std::vector<std::string> lines;
  std::string header =
      util::showControlCharacters(job.Name) + "  " + util::showControlCharacters(job.Status) + "  ";
  if (start) {
    // The end's date only when it differs from the start's.
    const std::string day = localTimelineText(*start, "%Y-%m-%d ");
    std::string until = localTimelineText(end, "%Y-%m-%d %H:%M:%S");
    // day ends with a blank, so when the end falls on the start's day only its time of day is
    // kept.
    if (until.starts_with(day)) until.erase(0, day.size());
    header += util::durationText(end - *start) + "  " + day +
              localTimelineText(*start, "%H:%M:%S") + " to " + until + (finish ? "" : " (now)");
  } else {
    header += kUnknownTime;
  }
  lines.push_back(clipToColumns(header, width, glyphs.clipped));

  std::vector<std::string> durations;
  int durationColumns = 2;
  int nameColumns = kNarrowestName;
  for (const auto& row : rows) {
    // An open row's duration runs to the axis's end; a row with no bar shows "--".
    durations.push_back(row.drawable && start
                            ? util::durationText(row.end.value_or(end) - row.start)
                            : kUnknownTime);
    durationColumns = std::max(durationColumns, columnsOf(durations.back()));
    nameColumns = std::max(nameColumns, columnsOf(row.name));
  }
  // Durations take 2 to 12 columns and at most a third of the width; names take at least 4 columns
  // and at most a third. At width 80 the bar gets at least 80 - 26 - 12 - 2 = 40 columns, the 2
  // being the blanks between the parts. At width 20 it gets at least 20 - 6 - 6 - 2 = 6.
  durationColumns = std::min({durationColumns, kWidestDuration, width / 3});
  nameColumns = std::min(nameColumns, std::max(kNarrowestName, width / 3));
  const int barColumns = width - nameColumns - durationColumns - 2;

  // Without a start the axis is never drawn and no row gets a bar, so the axis start only needs
  // some value.
  const TimelineAxis axis{start.value_or(end), end, barColumns};
  if (start) {
    // The axis lines are indented past the name column and its blank, so the ticks sit over the
    // bars.
    for (auto& line : axisLines(axis, nameColumns + 1, glyphs)) lines.push_back(std::move(line));
  }
  // Marks each look that got a bar, so the legend names only those looks.
  bool drawn[kLookCount] = {};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const bool bar = row.drawable && start;
    drawn[row.look] = drawn[row.look] || bar;
    lines.push_back(
        padToColumns(clipToColumns(row.name, nameColumns, glyphs.clipped), nameColumns) + " " +
        (bar ? barOf(row, axis, s) : std::string(static_cast<std::size_t>(barColumns), ' ')) + " " +
        padToColumns(clipToColumns(durations[i], durationColumns, glyphs.clipped), durationColumns,
                     true));
  }

  std::string legend;
  int legendColumns = 0;
  for (std::size_t look = 0; look < kLookCount; ++look) {
    if (!drawn[look]) continue;
    const std::string item = glyphOf(look, s.utf8) + " " + kTimelineLooks[look].word;
    const int itemColumns = columnsOf(item) + (legend.empty() ? 0 : 2);
    // Stops at the first item that would pass the width, counting the two blanks before every item
    // but the first. Any later looks are dropped even if they are shorter.
    if (legendColumns + itemColumns > width) break;
    legend += (legend.empty() ? "" : "  ") + colouredText(glyphOf(look, s.utf8), look, s.colour) +
              " " + kTimelineLooks[look].word;
    legendColumns += itemColumns;
  }
  if (!legend.empty()) lines.push_back(legend);
  return lines;
}

}  // namespace plyx::platform
