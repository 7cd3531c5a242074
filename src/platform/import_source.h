#pragma once

#include <functional>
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

/// Resolves "<id>:<project>" or "<name>:<version>:<project>" for `import <noun>`: the project
/// looked up by name, a name form searched there with `findByName`. Throws CommandError with
/// the import's wording for `noun` ("app", "workflow").
ImportSource resolveImportSource(
    const runtime::Context& ctx, const std::string& source, const std::string& noun,
    const std::function<std::string(const std::string& projectId, const std::string& projectName,
                                    const NamedReference& reference)>& findByName);

}  // namespace plyx::platform
