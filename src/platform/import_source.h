#pragma once

#include <string>

#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// What an import copies from: the source project and the app's or workflow's id there.
struct ImportSource {
  std::string projectId;
  std::string itemId;
};

/// How a family finds an item by name and version in a project: the id, or a throw
/// (NamedItemNotFound, CallError) whose what() the import's message wraps.
using FindByName = std::string (*)(const runtime::Context& ctx, const std::string& projectId,
                                   const std::string& projectName, const NamedReference& reference);

/// Resolves "<id>:<project>" or "<name>:<version>:<project>" for `import <noun>`: the project
/// looked up by name, a name form searched there with `findByName`. Throws CommandError with
/// the import's wording for `noun` ("app", "workflow").
ImportSource resolveImportSource(const runtime::Context& ctx, const std::string& source,
                                 const std::string& noun, FindByName findByName);

}  // namespace plyx::platform
