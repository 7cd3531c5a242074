#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/archive/archive_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows; the
// list's messages ("err is ...", "statusCode is ...") are wrapped by its callers.

/// Starts the archive job and returns the platform's answer as it came, passed through on
/// purpose: the command shows it re-indented below its own line.
std::string createArchive(const runtime::Context& ctx, const CreateArchiveReq& request);

/// The rows a page of the archive list has unless a limit is given.
inline constexpr std::int32_t kArchivePageRows = 10;

/// One page of the current project's archives; the limit is set only when one was given.
struct ArchivePage {
  std::optional<std::int32_t> limit;
  std::int32_t offset = 0;
  std::string sortDir = "desc";
  std::string sortKey = "end_time";
};

ListArchiveResponse listArchives(const runtime::Context& ctx, const ArchivePage& page);

/// The archives `page` selects: its one page, or with `every` every page from its offset on
/// (listPages). Throws CallError as listArchives does.
ListArchiveResponse listArchivePages(const runtime::Context& ctx, const ArchivePage& page,
                                     bool every);

/// The data paths of one archive, as the platform sent them, passed through on purpose: the
/// command prints them, and the forms for scripts filter them, as they came.
std::string getArchivePaths(const runtime::Context& ctx, const std::string& id);

void deleteArchive(const runtime::Context& ctx, const std::string& id);

}  // namespace plyx::platform
