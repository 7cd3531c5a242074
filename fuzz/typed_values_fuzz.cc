// Values typed on the command line that plyx reads itself: durations, local times, task
// selectors, key:value lists, job input overrides (text and file) and platform times.
// Each input is read by every reader.
#include "fuzz_target.h"
#include "platform/data_job/data_job_time.h"
#include "platform/job/job_creation.h"
#include "platform/key_value_args.h"
#include "platform/local_time.h"
#include "platform/task/task_selector.h"
#include "util/duration_text.h"

namespace {

namespace platform = plyx::platform;

// Only durations that parse are checked: writing the seconds with durationText and parsing again
// must give the same value.
void duration(const std::string& text) {
  if (const auto seconds = plyx::util::parseDuration(text)) {
    plyx::fuzz::require(plyx::util::parseDuration(plyx::util::durationText(*seconds)) == seconds,
                        "a duration reads back as written");
  }
}

// No result is checked here; the text meets each time reader, and computeTimeDiff is tried with it
// on either side of a fixed UTC time.
void localTime(const std::string& text) {
  (void)platform::stringTimeToTimestamp(text);
  try {
    (void)platform::readTimeFilter(text);
  } catch (const platform::InvalidTimeError&) {
  }
  (void)platform::computeTimeDiff(text, "2024-03-05T06:07:08Z");
  (void)platform::computeTimeDiff("2024-03-05T06:07:08Z", text);
}

void taskSelector(const std::string& text) {
  // A rejected selector ends in TaskSelectorError; an accepted one also has its index formatted.
  try {
    const auto selector = platform::parseTaskSelector(text);
    (void)platform::formatDuration(selector.index);
  } catch (const platform::TaskSelectorError&) {
  }
}

// The same text goes through every key:value and job input reader; only the readers that throw
// their own error are wrapped.
void keyValues(const std::string& text) {
  try {
    (void)platform::parseKeyValueArgs(text);
  } catch (const platform::KeyValueArgsError&) {
  }
  (void)platform::getSplitList(text);
  (void)platform::splitAll(text, ";;");
  try {
    (void)platform::parseInputText(text);
  } catch (const platform::JobInputError&) {
  }
  try {
    (void)platform::parseInputJson(text);
  } catch (const platform::JobInputError&) {
  }
}

}  // namespace

PLYX_FUZZ_TARGET(typed_values)(const std::uint8_t* data, std::size_t size) {
  // Copied once into a std::string, the form every reader below takes.
  const std::string text(plyx::fuzz::textOf(data, size));
  duration(text);
  localTime(text);
  taskSelector(text);
  keyValues(text);
  return 0;
}
