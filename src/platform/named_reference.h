#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plyx::platform {

/// An app or workflow named on the command line: its platform id (text without ":"), or its
/// name and version with an optional source project, joined by ":".
struct NamedReference {
  bool byName = false;
  std::string id;  ///< the id form
  std::string name;
  std::string version;
  std::string sourceProject;  ///< the current project's name when the text gives none
};

/// The parts of a reference: `text` split at every ":", empty parts kept.
std::vector<std::string> splitReference(const std::string& text);

/// Splits `text` at every ":": no ":" is an id, two or three parts the name forms (the source
/// project defaulting to `currentProject`); any other count gives nothing.
std::optional<NamedReference> parseNamedReference(const std::string& text,
                                                  const std::string& currentProject);

/// Whether an item of a name-and-version lookup in the project `searchedProject` is the one
/// a reference means: it came from the reference's source project, or it was made in the
/// searched project (no source project) and the reference names that project.
bool matchesSource(const std::string& itemSourceProject, const NamedReference& reference,
                   const std::string& searchedProject);

/// The id of the first item of a name-and-version lookup in `searchedProject` that
/// `reference` means (see matchesSource); nothing when the lookup counted none or none is.
template <class Item>
std::optional<std::string> matchingId(std::int64_t count, const std::vector<Item>& items,
                                      const NamedReference& reference,
                                      const std::string& searchedProject) {
  if (count == 0) return std::nullopt;
  for (const auto& item : items) {
    if (matchesSource(item.SourceProjectName, reference, searchedProject)) return item.Id;
  }
  return std::nullopt;
}

/// "<name>:<version>:<source project>", as failures name a reference.
std::string describeReference(const NamedReference& reference);

/// No app or workflow of the project searched matches a name reference; what() is the
/// family's message.
class NamedItemNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plyx::platform
