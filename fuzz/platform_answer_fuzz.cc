// Answers of the platform: the first byte chooses the record an answer is decoded into, the
// rest is the answer's body. Each body is decoded both ways the calls decode (from a text
// kept, and from a text given away page by page), which must agree, and the result is put
// through the table or document the commands print.
#include <sstream>

#include "fuzz_target.h"
#include "platform/app/app_records.h"
#include "platform/call.h"
#include "platform/image/image_records.h"
#include "platform/image/image_table.h"
#include "platform/job/job_detail.h"
#include "platform/job/job_records.h"
#include "platform/notebook/notebook_records.h"
#include "platform/notebook/notebook_table.h"
#include "platform/project/project_records.h"
#include "platform/project/project_table.h"
#include "platform/record.h"
#include "platform/workflow/workflow_records.h"

namespace {

namespace platform = plyx::platform;

// Decodes the body twice, once from a named string that is kept and once from a temporary handed
// straight to decode, and requires both to succeed or both to fail; when they succeed their
// encodings must match, and the record is also rendered as YAML. A CallError counts as a failed
// decode and is swallowed.
template <class Record>
std::optional<Record> decodeBothWays(std::string_view body) {
  std::optional<Record> kept;
  std::optional<Record> released;
  const std::string text(body);
  try {
    kept = platform::decode<Record>(text, platform::CallMessages{});
  } catch (const platform::CallError&) {
  }
  try {
    released = platform::decode<Record>(std::string(body), platform::CallMessages{});
  } catch (const platform::CallError&) {
  }
  // Checked first, so that released is known to hold a value wherever kept does when it is
  // dereferenced below.
  plyx::fuzz::require(kept.has_value() == released.has_value(),
                      "an answer decodes from kept and released text alike");
  if (kept) {
    plyx::fuzz::require(platform::encodeRecord(*kept) == platform::encodeRecord(*released),
                        "an answer decodes to the same record from kept and released text");
    (void)platform::recordYaml(*kept);
  }
  // Gives the record decoded from the kept text, or nothing on failure, so callers render only
  // answers that decoded.
  return kept;
}

void projectList(std::string_view body) {
  if (auto list = decodeBothWays<platform::ProjectListResponse>(body)) {
    std::ostringstream out;
    platform::printProjectTable(out, *list);
  }
}

void jobDetail(std::string_view body) {
  if (auto job = decodeBothWays<platform::JobDetail>(body)) {
    // The decoded job goes through nameLocalDisk before it is turned into a one-element JSON list.
    platform::nameLocalDisk(*job);
    (void)platform::jobDetailListJson({*job});
  }
}

void imageList(std::string_view body) {
  if (auto list = decodeBothWays<platform::ImageListResponse>(body)) {
    (void)platform::outputImageList(list->ImageList);
  }
}

void tagList(std::string_view body) {
  if (auto list = decodeBothWays<platform::TagListResponse>(body)) {
    (void)platform::outputTagList(list->TagList);
  }
}

void notebookList(std::string_view body) {
  if (auto list = decodeBothWays<platform::ListNotebookResponse>(body)) {
    (void)platform::renderNotebookTable(*list);
  }
}

using Reader = void (*)(std::string_view body);
// Indexed by the first input byte; the lambdas only check decoding, the named readers also print.
// Adding or reordering entries changes which byte picks which record, so saved corpus inputs would
// reach other readers.
constexpr Reader kReaders[] = {
    projectList,
    [](std::string_view body) { decodeBothWays<platform::ProjectDetailResponse>(body); },
    jobDetail,
    [](std::string_view body) { decodeBothWays<platform::GetJobListResponse>(body); },
    [](std::string_view body) { decodeBothWays<platform::AppYamlContent>(body); },
    [](std::string_view body) { decodeBothWays<platform::GetAppListResponse>(body); },
    [](std::string_view body) { decodeBothWays<platform::WorkflowDetail>(body); },
    [](std::string_view body) { decodeBothWays<platform::GetWorkflowListResponse>(body); },
    imageList,
    tagList,
    notebookList,
};

}  // namespace

PLYX_FUZZ_TARGET(platform_answer)(const std::uint8_t* data, std::size_t size) {
  // An empty input has no choosing byte and is skipped.
  if (size == 0) return 0;
  // The modulo lets every byte pick a reader: with eleven readers, 'd' (100) gives 100 % 11 = 1,
  // ProjectDetailResponse.
  const std::size_t choice = data[0] % std::size(kReaders);
  kReaders[choice](plyx::fuzz::textOf(data + 1, size - 1));
  return 0;
}
