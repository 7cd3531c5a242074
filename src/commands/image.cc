// Container images: the local engine's push, pull and tag, and the project's image catalogue.
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "docker/engine_client.h"
#include "docker/image_operations.h"
#include "docker/progress_display.h"
#include "docker/registry_auth.h"
#include "platform/current_project.h"
#include "platform/image/image_calls.h"
#include "platform/image/image_reference.h"
#include "platform/image/image_table.h"
#include "platform/image/registry_login.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "platform/token.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

[[noreturn]] void failWithUsage(const cli::Invocation& inv, const std::string& message) {
  log::Error(message);
  cli::ExitWithErrorAndUsage(inv.command(), message);
}

bool cannotPushOrPull(const std::string& role) { return role == "Viewer" || role == "Uploader"; }

/// Runs one engine operation; its failure ends the command with `failure` before the cause.
template <class Operation>
void onEngine(const std::string& failure, Operation&& operation) {
  try {
    operation();
  } catch (const docker::EngineError& e) {
    runtime::failLogged(failure + e.what());
  }
}

/// Where a push or a pull moves an image, and the credentials for it.
struct RegistryTransfer {
  std::string registryHost;
  std::string koviNamespace;
  /// The image in the registry: host, namespace, name and tag.
  std::string reference;
  /// Shown in place of the registry address in the progress.
  std::string projectName;
  std::string auth;
};

RegistryTransfer registryTransfer(const runtime::Context& ctx, const std::string& projectId,
                                  const std::string& projectName,
                                  const platform::ImageReference& image) {
  const auto detail = platform::getSpecifiedProject(ctx, projectId, true, true).second;
  platform::RegistryLogin login = platform::projectRegistryLogin(ctx, projectId);
  RegistryTransfer transfer{.registryHost = platform::registryHost(ctx, login),
                            .koviNamespace = detail.Namespace,
                            .projectName = projectName};
  transfer.reference = platform::registryReference(transfer.registryHost, transfer.koviNamespace,
                                                   image.imageName, image.tag);
  transfer.auth = docker::registryAuthValue(login.user, login.password);
  return transfer;
}

using StreamingOperation = std::function<void(const std::string&, const std::string&,
                                              const docker::StreamSink&)>;

/// Pushes or pulls with the engine's progress shown on standard error, the registry address
/// shown as the project's name.
void showTransfer(cli::Invocation& inv, const StreamingOperation& operation,
                  RegistryTransfer& transfer, const std::string& startFailure) {
  auto& ctx = inv.context();
  docker::ProgressDisplay display(
      ctx.errTerminal != nullptr ? *ctx.errTerminal : ctx.err, ctx.errTerminal != nullptr,
      {{transfer.registryHost + "/" + transfer.koviNamespace, transfer.projectName},
       {transfer.koviNamespace, transfer.projectName}});
  try {
    operation(transfer.reference, transfer.auth,
              [&display](std::string_view chunk) { display.write(chunk); });
    display.close();
  } catch (const docker::DisplayError& e) {
    runtime::failLogged(std::string("display err: ") + e.what());
  } catch (const docker::EngineError& e) {
    runtime::failLogged(startFailure + e.what());
  }
  transfer.auth.clear();
}

struct PushImageOptions {
  std::string type;
  std::string description;
  std::string chip;
};

void pushImage(cli::Invocation& inv, const PushImageOptions& o) {
  auto& ctx = inv.context();
  platform::validateImageParams(o.chip, o.type);
  platform::validateProjectAndConfig(ctx.settings);
  platform::GetToken(ctx);
  const std::string& argument = inv.args().front();
  const auto image = platform::ParseRepoImageInfo(argument);
  if (!image) runtime::failLogged("command format error");
  const auto role =
      platform::getSpecifiedProject(ctx, ctx.settings.CurrentProjectId, true, true).second.Role;
  if (cannotPushOrPull(role)) runtime::failLogged(role + " cannot push images ");

  auto transfer = registryTransfer(ctx, ctx.settings.CurrentProjectId,
                                   ctx.settings.CurrentProjectName, *image);
  auto& engine = docker::imageOperations();
  const std::string failure = "failed to push the image, ";
  onEngine(failure, [&] { engine.ImageTag(argument, transfer.reference); });
  showTransfer(inv, engine.ImagePush, transfer, failure);
  onEngine(failure, [&] { engine.ImageRemove(transfer.reference); });
  platform::createImageForProject(ctx, {.Name = image->imageName,
                                        .Tag = image->tag,
                                        .Description = o.description,
                                        .Type = o.type,
                                        .ChipType = o.chip});
}

// Where the public catalogue's images say they came from.
constexpr const char* kMarket = "[Asset Market]";

void pullImage(cli::Invocation& inv) {
  if (inv.args().size() != 1) {
    failWithUsage(inv, "the docker pull command requires only one argument ");
  }
  auto& ctx = inv.context();
  platform::validateProjectAndConfig(ctx.settings);
  platform::GetToken(ctx);
  const std::string& argument = inv.args().front();
  const auto image = platform::parseRepoInfo(argument, ctx.settings.CurrentProjectName);
  if (!image) runtime::failLogged("command format error");
  try {
    platform::doesImageRepoExist(ctx, ctx.settings.CurrentProjectId, image->projectName,
                                 image->imageName);
  } catch (const platform::ImageNotFound& e) {
    runtime::failLogged("pull image " + argument + " form current project failed, error is " +
                        e.what());
  }
  if (image->projectName == kMarket) {
    runtime::failLogged("cannot pull image form " + image->projectName + " ");
  }
  const auto owner = platform::getProjectInfoByProjectName(ctx, image->projectName);
  if (owner.Status != "ACTIVE") {
    runtime::failLogged("only ACTIVE project can pull, push or list images ");
  }
  if (cannotPushOrPull(owner.Role)) {
    runtime::failLogged(owner.Role + " cannot pull or push images ");
  }

  auto transfer = registryTransfer(ctx, owner.ProjectId, image->projectName, *image);
  auto& engine = docker::imageOperations();
  const std::string failure = "failed to pull the image, ";
  showTransfer(inv, engine.ImagePull, transfer, failure);
  onEngine(failure, [&] { engine.ImageTag(transfer.reference, argument); });
  onEngine(failure, [&] { engine.ImageRemove(transfer.reference); });
}

void tagImage(cli::Invocation& inv) {
  const auto& args = inv.args();
  if (args.size() != 2) failWithUsage(inv, "the docker tag command requires two arguments ");
  onEngine("failed to tag " + args[0] + " as " + args[1] + ", ",
           [&] { docker::imageOperations().ImageTag(args[0], args[1]); });
}

struct ListImagesOptions {
  std::string type;
  std::string name;
};

void validateListImageCategory(const std::string& category) {
  if (category.empty() || category == "APP" || category == "NOTEBOOK" || category == "OTHER") {
    return;
  }
  runtime::failLogged("the image type only support APP, NOTEBOOK or OTHER ");
}

void listImages(cli::Invocation& inv, const ListImagesOptions& o) {
  if (!inv.args().empty()) {
    failWithUsage(inv, "the docker iamges command does not need any argument");
  }
  auto& ctx = inv.context();
  platform::validateProjectAndConfig(ctx.settings);
  validateListImageCategory(o.type);
  platform::GetToken(ctx);
  const auto list =
      platform::getImageListResponse(ctx, ctx.settings.CurrentProjectId, o.type, o.name);
  const std::string& project = ctx.settings.CurrentProjectName;
  const auto noImages = [&] {
    inv.out() << "Total images with the specific type in the project " << project
              << " is: 0\n";
  };
  if (!o.name.empty()) {
    platform::TagListResponse tags;
    for (const auto& image : list.ImageList) {
      for (auto& tag : platform::getTagListResponse(ctx, image.Id).TagList) {
        tag.Name = image.Name;
        tags.TagList.push_back(std::move(tag));
      }
    }
    tags.Count = static_cast<decltype(tags.Count)>(tags.TagList.size());
    printRecords(inv, tags, [&] {
      if (list.Count == 0) return noImages();
      inv.out() << platform::outputTagList(tags.TagList);
    });
    return;
  }
  printRecords(inv, list, [&] {
    if (list.Count == 0) return noImages();
    inv.out() << platform::outputImageList(list.ImageList) << "\n";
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
  auto image =
      platform::parseRepoInfo(inv.args().front(), inv.context().settings.CurrentProjectName);
  if (!image) runtime::failLogged("command format error");
  return std::move(*image);
}

void importImageTag(cli::Invocation& inv) {
  auto& ctx = inv.context();
  const auto image = projectImage(inv);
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
  platform::validateImageParams(o.chip, o.type);
  platform::validateProjectAndConfig(ctx.settings);
  const auto [project, imageName] =
      platform::parseRepoProjectName(inv.args().front(), ctx.settings.CurrentProjectName);
  platform::GetToken(ctx);
  const std::string id =
      platform::doesImageRepoExist(ctx, ctx.settings.CurrentProjectId, project, imageName);
  platform::sendUpdateImageRequest(
      ctx, id, {.Description = o.description, .Type = o.type, .ChipType = o.chip});
  inv.out() << "update the image successfully!\n";
}

void deleteImageTag(cli::Invocation& inv) {
  auto& ctx = inv.context();
  const auto image = projectImage(inv);
  platform::GetToken(ctx);
  const std::string id = platform::doesImageRepoExist(ctx, ctx.settings.CurrentProjectId,
                                                      image.projectName, image.imageName);
  platform::deleteImageTag(ctx, id, image.tag);
  inv.out() << "untagged: " << inv.args().front() << "\n";
}

/// A text flag of an options struct.
template <class O>
cli::Option<O> textFlag(std::string O::*member, const char* name, char shorthand,
                        const char* help) {
  return cli::option(member, {.name = name, .shorthand = shorthand, .help = help});
}

}  // namespace

std::vector<cli::CommandSpec> imageCommands() {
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
           .projectFlag = true},
          {textFlag(&ListImagesOptions::type, "type", 't', "list the specified type of images"),
           textFlag(&ListImagesOptions::name, "name", 'n', "list the tags of the specified image")},
          listImages)),
      {.parent = "docker",
       .use = "pull <project-name>/<image-name>:<tag-name> [flags]",
       .shortText = "pull the image to local form project",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .run = pullImage},
      cli::withOptions<PushImageOptions>(
          {.parent = "docker",
           .use = "push <image-name:tag-name> [flags]",
           .shortText = "push the image to a project",
           .args = cli::exactArgs(1),
           .projectFlag = true},
          {textFlag(&PushImageOptions::type, "type", 't', "tag the type of image"),
           textFlag(&PushImageOptions::description, "description", 'd',
                    "tag the description of image"),
           textFlag(&PushImageOptions::chip, "chip", 'c', "the chip type of image")},
          pushImage),
      {.parent = "docker",
       .use = "rmi <project-name/image-name:tag-name> [flags]",
       .shortText = "delete a image tag in the current project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .needsCurrentProject = true,
       .run = deleteImageTag},
      cli::withOptions<UpdateImageOptions>(
          {.parent = "docker",
           .use = "update <project-name/image-name> [flags]",
           .shortText = "update the description or type of image in the current project",
           .args = cli::exactArgs(1),
           .projectFlag = true},
          {textFlag(&UpdateImageOptions::type, "type", 't', "the type of image"),
           textFlag(&UpdateImageOptions::description, "description", 'd',
                      "the description of image"),
           textFlag(&UpdateImageOptions::chip, "chip", 'c', "the chip type of image")},
          updateImage),
      {.parent = "docker",
       .use = "import <project-name/image-name:tag-name> [flags]",
       .shortText = "import a image tag to the current project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = importImageTag},
  };
}

}  // namespace plyx::commands
