#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/record_fields.h"

namespace plyx::platform {

/// Downloads from the network the platform fetches into the project in the background.
struct ImportNetworkDataReq {
  std::string TargetFolder;  ///< without its leading "/"
  std::vector<std::string> Urls;
  std::vector<std::string> Md5s;  ///< matched to the addresses by position

  static constexpr auto fields = FieldTable{
      field("target_folder", &ImportNetworkDataReq::TargetFolder, omitEmpty),
      field("urls", &ImportNetworkDataReq::Urls),
      field("md5s", &ImportNetworkDataReq::Md5s, omitEmpty),
  };
};

/// Folders of another project (or of a storage bucket) the current project references
/// without copying.
struct QuoteDataReq {
  std::string QuoteProjectId;
  std::vector<std::string> SubPaths;

  static constexpr auto fields = FieldTable{
      field("quote_project_id", &QuoteDataReq::QuoteProjectId),
      field("sub_paths", &QuoteDataReq::SubPaths),
  };
};

}  // namespace plyx::platform
