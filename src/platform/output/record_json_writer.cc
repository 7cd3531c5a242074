/*
 * Provides the non-template pieces of the record JSON writer: line breaks with indentation, member
 * keys, and leaf values dumped with replacement of text that is not UTF-8.
 */
#include "platform/output/record_json_writer.h"

#include <ostream>
#include <string>

#include "util/json_text.h"

namespace plyx::platform::record_json_detail {

void writeBreak(std::ostream& out, int indent, int level) {
  if (indent < 0) return;
  // Blanks are indent times level, so indent 2 at level 3 gives six spaces.
  out << '\n' << std::string(static_cast<std::size_t>(indent) * level, ' ');
}

void writeKey(std::ostream& out, std::string_view key, int indent) {
  writeLeaf(out, nlohmann::ordered_json(key));
  // Compact output has no blank after the colon, indented output has one.
  out << (indent < 0 ? ":" : ": ");
}

void writeLeaf(std::ostream& out, const nlohmann::ordered_json& leaf) {
  out << util::dumpJsonReplacingInvalid(leaf);
}

}  // namespace plyx::platform::record_json_detail
