#pragma once

#include <string>
#include <vector>

#include "platform/image/image_records.h"

namespace plyx::platform {

/// The catalogue table: name, source project, type, chip type and the two times, cells
/// padded to their column width plus two. Public catalogue images show "[Asset Market]" as
/// their source, and the types "other" and "OTHER" are shown swapped.
std::string outputImageList(const std::vector<Images>& images);

/// The tags table: image name, tag, size and the two times; only the header without tags.
std::string outputTagList(const std::vector<Tags>& tags);

}  // namespace plyx::platform
