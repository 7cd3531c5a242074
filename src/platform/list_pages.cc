/*
 * Keeps the state of an --all read across pages. take() records each page's ids and count and
 * moves the window on, while more() and listChanged() read that state.
 */
#include "platform/list_pages.h"

namespace plyx::platform {

// A negative offset becomes 0 and the limit is clamped to 1..100, so a limit of 0 gives 1 and 500
// gives 100.
EveryPageReading::EveryPageReading(PageWindow start)
    : window_{std::max<std::int64_t>(start.offset, 0),
              std::clamp<std::int64_t>(start.limit, 1, kAllPagesLimit)},
      first_(window_.offset) {}

std::vector<bool> EveryPageReading::take(const std::vector<std::string_view>& ids,
                                         std::int64_t count) {
  std::vector<bool> isNew;
  isNew.reserve(ids.size());
  std::size_t fresh = 0;
  for (const std::string_view id : ids) {
    // The set holds copies of the ids, since the views point into a page whose rows are moved out
    // afterwards.
    const bool unseen = id.empty() || ids_.emplace(id).second;
    isNew.push_back(unseen);
    if (unseen) ++fresh;
  }
  // The bound is set from the first page only. With first 20, count 50 and limit 10, the bound is
  // 40, so a count that keeps growing cannot stretch the read.
  if (kept_.empty()) bound_ = std::max<std::int64_t>(count - first_, 0) + window_.limit;
  const auto got = static_cast<std::int64_t>(ids.size());
  received_ += got;
  lastCount_ = count;
  repeated_ = repeated_ || fresh < ids.size();
  // Offsets count what the platform sent, repeated rows included: a list that grew at its
  // front has moved its rows on by as many.
  window_.offset = first_ + received_;
  // Reading stops on an empty page, a page with no new row, reaching the count, or reaching the
  // bound.
  more_ = got > 0 && fresh > 0 && first_ + received_ < count && received_ < bound_;
  kept_.push_back(isNew);
  return isNew;
}

bool EveryPageReading::listChanged() const {
  return repeated_ || (!kept_.empty() && first_ + received_ < lastCount_);
}

std::string listChangedWarning(std::size_t rowsShown) {
  return "Warning: the list changed while it was read; the " + std::to_string(rowsShown) +
         " rows read are shown, each once\n";
}

}  // namespace plyx::platform
