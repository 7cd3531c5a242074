#include "platform/app/app_reference.h"

#include "config/user_config.h"
#include "platform/app/app_calls.h"
#include "runtime/context.h"

namespace plyx::platform {

std::vector<std::string> splitAppReference(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string::npos) return parts;
    start = colon + 1;
  }
}

std::optional<AppReference> parseAppReference(const std::string& text,
                                              const std::string& currentProject) {
  const std::vector<std::string> parts = splitAppReference(text);
  if (parts.size() == 1) return AppReference{.id = text};
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  return AppReference{.byName = true,
                      .name = parts[0],
                      .version = parts[1],
                      .sourceProject = parts.size() == 3 ? parts[2] : currentProject};
}

std::string GetAppIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                   const std::string& projectId,
                                                   const std::string& projectName,
                                                   const AppReference& reference) {
  const auto list = listAppsByNameAndVersion(ctx, projectId, reference.name, reference.version);
  const std::string& current = projectName;
  if (list.Count != 0) {
    for (const auto& app : list.Apps) {
      const bool sameSource = app.SourceProjectName == reference.sourceProject;
      const bool madeHere = app.SourceProjectName.empty() && reference.sourceProject == current;
      if (sameSource || madeHere) return app.Id;
    }
  }
  throw AppNotFound("get app with params " + reference.name + ":" + reference.version + ":" +
                    reference.sourceProject + " not exist");
}

std::string resolveAppId(const runtime::Context& ctx, const AppReference& reference) {
  if (!reference.byName) return reference.id;
  return GetAppIdByNameVersionAndSrcProjectName(ctx, ctx.settings.CurrentProjectId,
                                                ctx.settings.CurrentProjectName, reference);
}

}  // namespace plyx::platform
