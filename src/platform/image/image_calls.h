#pragma once

#include <string>

#include "platform/image/image_records.h"
#include "runtime/errors.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: a failed call throws CallError with the message the command shows, or ends
// the command itself where its log line must differ from that message.

/// The catalogue has no such image; the command shows the text as it is or inside its own.
class ImageNotFound : public runtime::CommandError {
 public:
  using runtime::CommandError::CommandError;
};

/// The project's image address: the project's base address + "/images".
std::string imageUrl(const runtime::Context& ctx, const std::string& projectId);

/// The registry login command of the project `projectId`. Its text holds the registry
/// password: it appears in no message and no log line.
std::string getKoviDockerLogin(const runtime::Context& ctx, const std::string& projectId);

/// Registers a pushed image and tag in the current project's catalogue.
void createImageForProject(const runtime::Context& ctx, const ImageCreateDto& image);

/// The catalogue of the project `projectId`, filtered by type and name when they are not
/// empty. A failure ends the command.
ImageListResponse getImageListResponse(const runtime::Context& ctx, const std::string& projectId,
                                       const std::string& category, const std::string& name);

/// The catalogue id of the first image of the project `projectId` whose source project and
/// name are exactly these; throws ImageNotFound when there is none or it has no id.
std::string doesImageRepoExist(const runtime::Context& ctx, const std::string& projectId,
                               const std::string& projectName, const std::string& imageName);

/// The tags of the image `imageId` of the current project. A failure ends the command.
TagListResponse getTagListResponse(const runtime::Context& ctx, const std::string& imageId);

/// The tags of every image of `images`, each named after its image, counted. "Count"
/// decides: a list that counts no image has no tags to read, whatever it holds.
TagListResponse getTagsOfImages(const runtime::Context& ctx, const ImageListResponse& images);

/// Copies a tag of another project's image into the current project's catalogue.
void sendImportTagRequest(const runtime::Context& ctx, const ImportImageReq& request);

/// Changes the image `imageId` of the current project.
void sendUpdateImageRequest(const runtime::Context& ctx, const std::string& imageId,
                            const UpdateImageReq& request);

/// Removes the tag `tag` of the image `imageId` from the current project's catalogue.
void deleteImageTag(const runtime::Context& ctx, const std::string& imageId,
                    const std::string& tag);

}  // namespace plyx::platform
