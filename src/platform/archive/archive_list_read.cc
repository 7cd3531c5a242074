/*
 * Reads the archive list either as one page through listArchives or, when every page is wanted,
 * through readEveryPage starting at the page's offset.
 */
#include "platform/archive/archive_list_read.h"

#include "platform/list_pages.h"
#include "runtime/context.h"

namespace plyx::platform {

ListArchiveResponse readArchiveList(const runtime::Context& ctx, const ArchivePage& page,
                                    bool every) {
  // A single page goes out as given, so an unset limit falls back to kArchivePageRows inside
  // listArchives.
  if (!every) return listArchives(ctx, page);
  using List = ListArchiveResponse;
  return readEveryPage<List>(
      ctx.err, ctx.answers, &List::Backups, &ArchiveDto::Id, &List::Count, "backups",
      {page.offset, page.limit.value_or(kAllPagesLimit)},
      pagesOf(page, &ArchivePage::offset, &ArchivePage::limit,
              [&](const ArchivePage& one) { return listArchives(ctx, one); }));
}

}  // namespace plyx::platform
