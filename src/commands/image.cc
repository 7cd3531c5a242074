// Container images: the local engine's push, pull and tag, and the project's image catalogue.
#include <algorithm>
#include <iterator>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "docker/image_operations.h"
#include "platform/image/image_calls.h"
#include "platform/image/image_reference.h"
#include "platform/image/image_table.h"
#include "platform/image/image_transfer.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::commands {

namespace {

/// The engine's progress goes to standard error, drawn when that is a terminal.
platform::ProgressOutput progressOnStandardError(const runtime::Context& ctx) {
  // When standard error is a terminal, its terminal stream is used and marked as a terminal so
  // progress can be drawn. Otherwise plain ctx.err is used with terminal false.
  return {.out = ctx.errTerminal != nullptr ? *ctx.errTerminal : ctx.err,
          .terminal = ctx.errTerminal != nullptr};
}

// The flag values of `docker push`, passed on as the image's description, type and chip.
struct PushImageOptions {
  std::string type;
  std::string description;
  std::string chip;
};

/// The chip and type flags of push and update, told before the current project.
template <class O>
void checkImageFlags(cli::Invocation&, const O& o) {
  // Instantiated for PushImageOptions and UpdateImageOptions, whose chip and type fields share
  // names. The invocation itself is not used.
  platform::validateImageParams(o.chip, o.type);
}

void pushImage(cli::Invocation& inv, const PushImageOptions& o) {
  auto& ctx = inv.context();
  // The single argument (exactArgs(1)) is the local image name and tag. The local engine comes
  // from docker::imageOperations, and progress goes to standard error.
  platform::pushImage(ctx, docker::imageOperations(), progressOnStandardError(ctx),
                      inv.args().front(),
                      {.description = o.description, .type = o.type, .chip = o.chip});
}

void checkPullImage(cli::Invocation& inv) {
  // The pull spec accepts any number of arguments, so this check, run before the project, is where
  // anything other than exactly one is refused with the usage text.
  if (inv.args().size() != 1) {
    cli::failWithUsage(inv.command(), "the docker pull command requires only one argument ",
                       runtime::Logged::yes);
  }
}

void pullImage(cli::Invocation& inv) {
  auto& ctx = inv.context();
  platform::pullImage(ctx, docker::imageOperations(), progressOnStandardError(ctx),
                      inv.args().front());
}

void tagImage(cli::Invocation& inv) {
  const auto& args = inv.args();
  // The tag spec also accepts any arguments and has no early check, so the count is checked here
  // in the run step. Only the local engine is touched: args[0] is the source and args[1] the
  // target.
  if (args.size() != 2)
    cli::failWithUsage(inv.command(), "the docker tag command requires two arguments ",
                       runtime::Logged::yes);
  platform::tagLocalImage(docker::imageOperations(), args[0], args[1]);
}

struct ListImagesOptions {
  std::string type;
  std::string name;
};

void checkListImagesArgs(cli::Invocation& inv, const ListImagesOptions&) {
  // Runs before the project step; images takes its filters from flags only, so any positional
  // argument is refused.
  if (!inv.args().empty()) {
    cli::failWithUsage(inv.command(), "the docker iamges command does not need any argument",
                       runtime::Logged::yes);
  }
}

void checkListImages(cli::Invocation&, const ListImagesOptions& o) {
  // An empty --type lists every type. Any other value must match an entry of kListedImageTypes
  // exactly, so NOTEBOOK passes and notebook fails.
  if (o.type.empty() || std::ranges::find(platform::kListedImageTypes, o.type) !=
                            std::end(platform::kListedImageTypes)) {
    return;
  }
  runtime::fail("the image type only support APP, NOTEBOOK or OTHER ", runtime::Logged::yes);
}

void listImages(cli::Invocation& inv, const ListImagesOptions& o) {
  auto& ctx = inv.context();
  // The image list is always fetched first, for the current project's id, with the type and name
  // filters.
  const auto list =
      platform::getImageListResponse(ctx, ctx.settings.CurrentProjectId, o.type, o.name);
  const std::string& project = ctx.settings.CurrentProjectName;
  const auto noImages = [&] {
    inv.out() << "Total images with the specific type in the project " << project << " is: 0\n";
  };
  // With --name, the answer is the tags of the listed images, fetched from the list by
  // getTagsOfImages. The empty check still uses the image list's Count, so an empty image list
  // prints the zero total.
  if (!o.name.empty()) {
    const platform::TagListResponse tags = platform::getTagsOfImages(ctx, list);
    printComposedRecords(inv, tags, [&] {
      if (list.Count == 0) return noImages();
      inv.out() << platform::outputTagList(tags.TagList);
    });
    return;
  }
  // Without --name, the plain form prints the image table followed by a total line.
  printRecords(inv, list, [&] {
    if (list.Count == 0) return noImages();
    inv.out() << platform::outputImageList(list.ImageList) << "\n";
    // The total line names the type only when a --type filter was given.
    if (o.type.empty()) {
      inv.out() << "Total images of project " << project << " is: " << list.Count << "\n";
    } else {
      inv.out() << "Total images with type " << o.type << " in the project " << project
                << " is: " << list.Count << "\n";
    }
  });
}

/// The project form of an image argument; "command format error" without a tag.
platform::ImageReference projectImage(const cli::Invocation& inv) {
  // The argument is parsed together with the current project's name. An empty result fails with
  // the logged format error. The rmi spec also calls this as its check step, so a bad reference is
  // refused there as well as here.
  auto image =
      platform::parseRepoInfo(inv.args().front(), inv.context().settings.CurrentProjectName);
  if (!image) runtime::fail("command format error", runtime::Logged::yes);
  return std::move(*image);
}

void importImageTag(cli::Invocation& inv) {
  auto& ctx = inv.context();
  const auto image = projectImage(inv);
  // The source project comes from the reference's project part, not from the current project. Only
  // an ACTIVE source is accepted, and the repo id is looked up under the source project before the
  // import request names it with the tag.
  const auto source = platform::getProjectInfoByProjectName(ctx, image.projectName);
  if (source.Status != "ACTIVE") {
    throw runtime::CommandError("only can import images from active project");
  }
  const std::string id =
      platform::doesImageRepoExist(ctx, source.ProjectId, source.ProjectName, image.imageName);
  platform::sendImportTagRequest(
      ctx, {.SourceProjectId = source.ProjectId, .ImageId = id, .Tag = image.tag});
  inv.out() << "import the image tag successfully!\n";
}

struct UpdateImageOptions {
  std::string type;
  std::string description;
  std::string chip;
};

void updateImage(cli::Invocation& inv, const UpdateImageOptions& o) {
  auto& ctx = inv.context();
  // This reference carries no tag. parseRepoProjectName splits it into a project and an image
  // name, with the current project's name passed in too. The repo is then looked up under the
  // current project's id.
  const auto [project, imageName] =
      platform::parseRepoProjectName(inv.args().front(), ctx.settings.CurrentProjectName);
  const std::string id =
      platform::doesImageRepoExist(ctx, ctx.settings.CurrentProjectId, project, imageName);
  platform::sendUpdateImageRequest(
      ctx, id, {.Description = o.description, .Type = o.type, .ChipType = o.chip});
  inv.out() << "update the image successfully!\n";
}

void deleteImageTag(cli::Invocation& inv) {
  auto& ctx = inv.context();
  // The repo is looked up under the current project's id, and its id and the tag go to the delete
  // call.
  const auto image = projectImage(inv);
  const std::string id = platform::doesImageRepoExist(ctx, ctx.settings.CurrentProjectId,
                                                      image.projectName, image.imageName);
  platform::deleteImageTag(ctx, id, image.tag);
  // Echoes the argument as it was typed, not the parsed reference.
  inv.out() << "untagged: " << inv.args().front() << "\n";
}

}  // namespace

std::vector<cli::CommandSpec> imageCommands() {
  // Seven specs under the docker group, and only images has record output. tag needs a current
  // project but, unlike every other entry, neither a token nor the --project flag.
  return {
      {.parent = "docker",
       .use = "tag <source-image-name:source-tag-name> <target-image-name:target-tag-name> "
              "[flags]",
       .shortText = "tag the image",
       .args = cli::anyArgs(),
       .needsCurrentProject = true,
       .run = tagImage},
      withRecordOutput(cli::withOptions<ListImagesOptions>(
          {.parent = "docker",
           .use = "images [flags]",
           .shortText = "list the images of a project",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(cli::text(&ListImagesOptions::type, "type", 't',
                                     "list the specified type of images"),
                           cli::fixedWords(platform::kListedImageTypes)),
           cli::completing(cli::text(&ListImagesOptions::name, "name", 'n',
                                     "list the tags of the specified image"),
                           cli::namesOf(names::kImage))},
          {.run = listImages,
           .check = checkListImages,
           .checkBeforeProject = checkListImagesArgs})),
      {.parent = "docker",
       .use = "pull <project-name>/<image-name>:<tag-name> [flags]",
       .shortText = "pull the image to local form project",
       .changes = cli::Changes::LocalEngine,
       .args = cli::anyArgs(),
       .argValues = {cli::namesOf(names::kImageReference)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = pullImage,
       .checkBeforeProject = checkPullImage},
      cli::withOptions<PushImageOptions>(
          {.parent = "docker",
           .use = "push <image-name:tag-name> [flags]",
           .shortText = "push the image to a project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(cli::text(&PushImageOptions::type, "type", 't', "tag the type of image"),
                           cli::fixedWords(platform::kImageTypes)),
           cli::text(&PushImageOptions::description, "description", 'd',
                     "tag the description of image"),
           cli::completing(
               cli::text(&PushImageOptions::chip, "chip", 'c', "the chip type of image"),
               cli::fixedWords(platform::kImageChipTypes))},
          {.run = pushImage, .checkBeforeProject = checkImageFlags<PushImageOptions>}),
      {.parent = "docker",
       .use = "rmi <project-name/image-name:tag-name> [flags]",
       .shortText = "delete a image tag in the current project",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kImageReference)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = deleteImageTag,
       .check = [](cli::Invocation& inv) { projectImage(inv); }},
      cli::withOptions<UpdateImageOptions>(
          {.parent = "docker",
           .use = "update <project-name/image-name> [flags]",
           .shortText = "update the description or type of image in the current project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .argValues = {cli::namesOf(names::kImageReference)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(cli::text(&UpdateImageOptions::type, "type", 't', "the type of image"),
                           cli::fixedWords(platform::kImageTypes)),
           cli::text(&UpdateImageOptions::description, "description", 'd',
                     "the description of image"),
           cli::completing(
               cli::text(&UpdateImageOptions::chip, "chip", 'c', "the chip type of image"),
               cli::fixedWords(platform::kImageChipTypes))},
          {.run = updateImage, .checkBeforeProject = checkImageFlags<UpdateImageOptions>}),
      {.parent = "docker",
       .use = "import <project-name/image-name:tag-name> [flags]",
       .shortText = "import a image tag to the current project",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kImageReference)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = importImageTag},
  };
}

}  // namespace plyx::commands
