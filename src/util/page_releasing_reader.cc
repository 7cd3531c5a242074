#include "util/page_releasing_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plyx::util {
namespace {

std::uintptr_t pageSize() {
  static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

PageReleasingReader::PageReleasingReader(std::string text) : text_(std::move(text)) {
  releasedTo_ = text_.data();
  // A text too short to span a step is never released: its pages hold other allocations too.
  nextRelease_ = text_.size() >= 2 * kReleaseStep ? text_.data() + kReleaseStep
                                                  : text_.data() + text_.size() + 1;
}

PageReleasingReader::~PageReleasingReader() = default;

// Only whole pages strictly inside the bytes already read are given back: the allocator's
// own bookkeeping lies before the text and after its end, and the page the parser reads now
// stays. On a private anonymous mapping the pages come back zero-filled if touched again,
// which the allocator tolerates when the string is freed.
void PageReleasingReader::releaseBefore(const char* at) {
  const auto page = pageSize();
  const auto from = (reinterpret_cast<std::uintptr_t>(releasedTo_) + page - 1) & ~(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
  nextRelease_ = at + kReleaseStep;
  if (to <= from) return;
  if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
    released_ += to - from;
    releasedTo_ = reinterpret_cast<const char*>(to);
  }
}

}  // namespace plyx::util
