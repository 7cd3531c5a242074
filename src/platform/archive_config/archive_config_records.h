#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// The archive configuration of one region; exactly one region holds the archives.
struct ArchiveConfig {
  std::string RegionId;
  bool CurrentRegion = false;

  static constexpr auto fields = FieldTable{
      field("region_id", &ArchiveConfig::RegionId),
      field("current_region", &ArchiveConfig::CurrentRegion),
  };
};

struct ListArchiveConfigResponse {
  std::int32_t Count = 0;
  std::vector<ArchiveConfig> Configs;

  static constexpr auto fields = FieldTable{
      field("count", &ListArchiveConfigResponse::Count),
      field("configs", &ListArchiveConfigResponse::Configs),
  };
};

// Compiled once, in archive_config_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ListArchiveConfigResponse>;

}  // namespace plyx::platform
