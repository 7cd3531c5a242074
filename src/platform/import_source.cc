/*
 * Turns an import argument into the source project's id and the item's id there. The project is
 * looked up by name and, for the name-and-version form, the item is found through the family's
 * findByName.
 */
#include "platform/import_source.h"

#include <stdexcept>
#include <vector>

#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {

ImportSource resolveImportSource(const runtime::Context& ctx, const std::string& source,
                                 const std::string& noun, FindByName findByName) {
  const std::vector<std::string> parts = splitReference(source);
  if (parts.size() != 2 && parts.size() != 3) {
    throw runtime::CommandError("the argument " + source + " format error, see 'plyx import " +
                                noun + " --help'. ");
  }
  // The project is always the last part: "abc:proj" gives item "abc" in proj, and "app:v1:proj"
  // gives name app and version v1.
  const std::string& projectName = parts.back();
  ImportSource found;
  try {
    found.projectId = getProjectIdByProjectName(ctx, projectName);
  } catch (const LookupError& e) {
    // Only the lookup's message is kept, and the import reports it as its own error.
    throw runtime::CommandError(e.what());
  }
  found.itemId = parts.front();
  if (parts.size() == 3) {
    // Searched in the source project, whose own items carry no source project.
    const NamedReference reference{
        .byName = true, .name = parts[0], .version = parts[1], .sourceProject = projectName};
    try {
      // In the two-part form the first part stays as the id; in the three-part form the found id
      // replaces it.
      found.itemId = findByName(ctx, found.projectId, projectName, reference);
    } catch (const std::runtime_error& e) {
      throw runtime::CommandError("failed to get the " + noun +
                                  " based on its name and version. error information: " + e.what() +
                                  " ");
    }
  }
  return found;
}

}  // namespace plyx::platform
