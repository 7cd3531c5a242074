#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plyx::platform {

/// An app or workflow named on the command line: its platform id (text without ":"), or its
/// name and version with an optional source project, joined by ":".
struct NamedReference {
  bool byName = false;
  std::string id;                ///< the id form
  std::string name;
  std::string version;
  std::string sourceProject;     ///< the current project's name when the text gives none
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

/// "<name>:<version>:<source project>", as failures name a reference.
std::string describeReference(const NamedReference& reference);

}  // namespace plyx::platform
