/*
 * Searching resumes just past each inserted `to`: "aa" with "a" replaced by "aa" gives "aaaa" and
 * stops.
 */
#include "util/text_replace.h"

namespace plyx::util {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace plyx::util
