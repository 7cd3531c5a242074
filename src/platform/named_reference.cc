/*
 * Parses the colon forms of app and workflow references and decides which looked-up item a
 * reference means, and how failures name it.
 */
#include "platform/named_reference.h"

namespace plyx::platform {

std::vector<std::string> splitReference(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    // When no colon is found, colon - start exceeds the rest of the text and substr clamps it to
    // the tail. Example: "a::b" gives "a", "", "b".
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string::npos) return parts;
    start = colon + 1;
  }
}

std::optional<NamedReference> parseNamedReference(const std::string& text,
                                                  const std::string& currentProject) {
  const std::vector<std::string> parts = splitReference(text);
  // A single part is taken as an id, even when the text is empty.
  if (parts.size() == 1) return NamedReference{.id = text};
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  // Example: "train:2" with the current project "lab" gives name train, version 2 and source lab;
  // "train:2:shared" gives source shared.
  return NamedReference{.byName = true,
                        .name = parts[0],
                        .version = parts[1],
                        .sourceProject = parts.size() == 3 ? parts[2] : currentProject};
}

bool matchesSource(const std::string& itemSourceProject, const NamedReference& reference,
                   const std::string& searchedProject) {
  return itemSourceProject == reference.sourceProject ||
         (itemSourceProject.empty() && reference.sourceProject == searchedProject);
}

std::string describeReference(const NamedReference& reference) {
  return reference.name + ":" + reference.version + ":" + reference.sourceProject;
}

}  // namespace plyx::platform
