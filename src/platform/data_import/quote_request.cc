/*
 * Builds one quote request from several sources. Every source is split, each project part becomes
 * an id, and the request is accepted only when all ids agree.
 */
#include "platform/data_import/quote_request.h"

#include <map>
#include <utility>

#include "platform/data_import/data_import_sources.h"
#include "platform/project/project_lookup.h"
#include "runtime/errors.h"

namespace plyx::platform {

QuoteDataReq quoteRequest(const std::vector<std::string>& sources, const ProjectIdLookup& lookup) {
  std::vector<std::pair<std::string, std::string>> split;
  // All sources are split before any lookup, so a malformed source fails without calling lookup.
  for (const auto& source : sources) split.push_back(splitQuoteSource(source));
  std::map<std::string, std::string> known;
  std::vector<std::string> ids;
  for (const auto& [projectPart, folder] : split) {
    if (isStorageDesignation(projectPart)) {
      ids.push_back(projectPart);
      continue;
    }
    // known caches ids by project part, so a name repeated across sources is looked up once.
    auto [entry, added] = known.try_emplace(projectPart);
    if (added) entry->second = lookup(projectPart);
    ids.push_back(entry->second);
  }
  // The first source's id sets the project every other source must share; this relies on sources
  // not being empty.
  QuoteDataReq request{.QuoteProjectId = ids.front()};
  for (std::size_t i = 0; i < split.size(); ++i) {
    if (ids[i] != request.QuoteProjectId) {
      throw runtime::CommandError("only data of the same project can be referenced in batches. ");
    }
    request.SubPaths.push_back(std::move(split[i].second));
  }
  return request;
}

QuoteDataReq quoteRequest(const runtime::Context& ctx, const std::vector<std::string>& sources) {
  return quoteRequest(sources, [&ctx](const std::string& projectName) {
    return getProjectInfoByProjectName(ctx, projectName).ProjectId;
  });
}

}  // namespace plyx::platform
