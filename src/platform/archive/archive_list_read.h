#pragma once

#include "platform/archive/archive_calls.h"
#include "platform/archive/archive_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// The current project's archives as `page` selects them: the one page it places
/// (listArchives), or with `every` every page from its offset on, its limit rows a request
/// (kAllPagesLimit when none was given), as readEveryPage reads them. Throws CallError as
/// listArchives does.
ListArchiveResponse readArchiveList(const runtime::Context& ctx, const ArchivePage& page,
                                    bool every);

}  // namespace plyx::platform
