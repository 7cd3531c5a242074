/*
 * Wraps the platform's image endpoints: the docker login command, image and tag listing,
 * registering, importing, updating and deleting tags. Reads go through fetchChecked, which sends,
 * checks that the answer is JSON, then decodes, ending the command on any failure. Writes call
 * send with their own CallMessages. Addresses start from imageUrl, with percent-encoded image ids
 * and tags appended.
 */
#include "platform/image/image_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/json_format.h"
#include "platform/query.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// Calls whose answer is checked for being JSON before it is decoded; their "cannot send" and
// "cannot decode" messages end with a blank that their log lines do not have.
const CallMessages kLoginCommand{.sendFailed = {"failed to get docker login command, "},
                                 .buildFailed = {"failed to get docker login command, ", " "},
                                 .badStatus = {"failed to get docker login command, "},
                                 .undecodable = {"failed to get docker login command, ", " "}};

const CallMessages kImageList{.sendFailed = {"failed to list images, ", " "},
                              .badStatus = {"failed to list images, "},
                              .undecodable = {"failed to list images, ", " "}};

const CallMessages kTagList{.sendFailed = {"failed to list tags, ", " "},
                            .badStatus = {"failed to list tags, "},
                            .undecodable = {"failed to list tags, ", " "}};

const CallMessages kRegisterImage{.sendFailed = {"failed to push the image, "},
                                  .badStatus = {"failed to push the image, "}};

const CallMessages kImportTag{.sendFailed = {"failed to import the image tag, "},
                              .badStatus = {"failed to import the image tag, "}};

const CallMessages kUpdateImage{.sendFailed = {"failed to update the image, "},
                                .badStatus = {"failed to update the image, "}};

const CallMessages kDeleteTag{.sendFailed = {"failed to delete image tag, "},
                              .badStatus = {"failed to delete image tag, "}};

/// Ends the command with `message`; a trailing blank stays out of the log line.
[[noreturn]] void failTrimmed(const std::string& message) {
  // For example, "failed to list images, x " is shown whole and logged as "failed to list images,
  // x".
  const bool blank = !message.empty() && message.back() == ' ';
  runtime::fail(message, blank ? message.substr(0, message.size() - 1) : message);
}

/// Sends a read whose answer must be JSON, then decodes it; every failure ends the command.
template <class T>
T fetchChecked(const runtime::Context& ctx, const Call& call, const CallMessages& messages) {
  std::string body;
  try {
    body = send(ctx, call, messages).body;
  } catch (const CallError& e) {
    failTrimmed(e.what());
  }
  try {
    // The indented text is discarded; this only checks that the body is JSON, so a malformed body
    // fails with the indent message before decoding.
    indentJson(body, "  ");
  } catch (const JsonIndentError& e) {
    failTrimmed(std::string("failed to Indent, ") + e.what() + " ");
  }
  try {
    return decode<T>(ctx, body, messages);
  } catch (const CallError& e) {
    failTrimmed(e.what());
  }
}

std::string imageAddress(const runtime::Context& ctx, const std::string& imageId) {
  // The image address always uses the current project, whereas imageUrl callers pass a project
  // explicitly.
  return imageUrl(ctx, ctx.settings.CurrentProjectId) + "/" + util::percentEncode(imageId);
}

std::string tagUrl(const runtime::Context& ctx, const std::string& imageId) {
  return imageAddress(ctx, imageId) + "/tags";
}

}  // namespace

std::string imageUrl(const runtime::Context& ctx, const std::string& projectId) {
  return getWorkflowAddr(ctx.settings, projectId) + "/images";
}

std::string getKoviDockerLogin(const runtime::Context& ctx, const std::string& projectId) {
  return fetchChecked<DockerLogin>(ctx, {.url = imageUrl(ctx, projectId) + "/docker-login-cmd"},
                                   kLoginCommand)
      .LoginCmd;
}

void createImageForProject(const runtime::Context& ctx, const ImageCreateDto& image) {
  // Registering an image counts as done only on status 201.
  send(ctx,
       {.method = "POST",
        .url = imageUrl(ctx, ctx.settings.CurrentProjectId),
        .body = requestBody(encodeRecord(image)),
        .success = {201}},
       kRegisterImage);
}

ImageListResponse getImageListResponse(const runtime::Context& ctx, const std::string& projectId,
                                       const std::string& category, const std::string& name) {
  const std::string query = Query().addGiven("name", name).addGiven("type", category).str();
  return fetchChecked<ImageListResponse>(ctx, {.url = imageUrl(ctx, projectId) + query},
                                         kImageList);
}

std::string doesImageRepoExist(const runtime::Context& ctx, const std::string& projectId,
                               const std::string& projectName, const std::string& imageName) {
  // Lists images by name with no category, then looks for the entry from the named source project
  // with exactly that name.
  const auto list = getImageListResponse(ctx, projectId, "", imageName);
  for (const auto& image : list.ImageList) {
    if (image.SourceProjectName == projectName && image.Name == imageName) {
      // A match with an empty id stops the search, and the image is reported missing just as when
      // nothing matches.
      if (image.Id.empty()) break;
      return image.Id;
    }
  }
  throw ImageNotFound("the image does not exist");
}

TagListResponse getTagListResponse(const runtime::Context& ctx, const std::string& imageId) {
  return fetchChecked<TagListResponse>(ctx, {.url = tagUrl(ctx, imageId)}, kTagList);
}

TagListResponse getTagsOfImages(const runtime::Context& ctx, const ImageListResponse& images) {
  TagListResponse tags;
  for (const auto& image : images.ImageList) {
    // A Count of zero fetches no tags, even if ImageList holds entries. Otherwise one tag request
    // is sent per image, in list order.
    if (images.Count == 0) break;
    for (auto& tag : getTagListResponse(ctx, image.Id).TagList) {
      // Each tag is labelled with its image's name before it joins the combined list.
      tag.Name = image.Name;
      tags.TagList.push_back(std::move(tag));
    }
  }
  // Count is recomputed from the merged list, not taken from any answer.
  tags.Count = static_cast<decltype(tags.Count)>(tags.TagList.size());
  return tags;
}

void sendImportTagRequest(const runtime::Context& ctx, const ImportImageReq& request) {
  send(ctx,
       {.method = "POST",
        .url = imageUrl(ctx, ctx.settings.CurrentProjectId) + "/import",
        .body = requestBody(encodeRecord(request))},
       kImportTag);
}

void sendUpdateImageRequest(const runtime::Context& ctx, const std::string& imageId,
                            const UpdateImageReq& request) {
  send(ctx,
       {.method = "PUT",
        .url = imageAddress(ctx, imageId),
        .body = requestBody(encodeRecord(request))},
       kUpdateImage);
}

void deleteImageTag(const runtime::Context& ctx, const std::string& imageId,
                    const std::string& tag) {
  // The tag is percent-encoded as a path segment of its own after the image's tags address.
  send(ctx, {.method = "DELETE", .url = tagUrl(ctx, imageId) + "/" + util::percentEncode(tag)},
       kDeleteTag);
}

}  // namespace plyx::platform
