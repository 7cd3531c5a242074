/*
 * Pushes a local image to the current project's registry, or pulls one from a project's registry,
 * with the local container engine doing the moving. pushImage and pullImage parse the typed name
 * and check the project's status and the user's role. registryTransfer then builds the registry
 * reference and credentials from the project's namespace and registry login. After the dry-run
 * stop, pushThroughEngine or pullThroughEngine runs the engine steps in order, and a failed step
 * ends the command. A finished push is then registered in the catalogue.
 */
#include "platform/image/image_transfer.h"

#include <functional>

#include "config/user_config.h"
#include "docker/progress_display.h"
#include "docker/registry_auth.h"
#include "platform/image/image_calls.h"
#include "platform/image/registry_login.h"
#include "platform/market.h"
#include "platform/project/project_lookup.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {
namespace {

bool cannotPushOrPull(const std::string& role) {
  return role == "Viewer" || role == "Uploader";
}

/// Runs one engine operation; its failure ends the command with `failure` before the cause.
template <class Operation>
void onEngine(const std::string& failure, Operation&& operation) {
  try {
    operation();
  } catch (const docker::EngineError& e) {
    // The engine's cause follows the step's words directly, so each failure text passed in ends in
    // ", " to separate them.
    runtime::fail(failure + e.what(), runtime::Logged::yes);
  }
}

using StreamingOperation =
    std::function<void(const std::string&, const std::string&, const docker::StreamSink&)>;

/// Pushes or pulls with the engine's progress shown, the registry address shown as the
/// project's name. The credentials are dropped as soon as the engine is done with them.
void showTransfer(const StreamingOperation& operation, RegistryTransfer& transfer,
                  const ProgressOutput& progress, const std::string& startFailure) {
  // Two rewrites are given, the host with the namespace and the namespace alone, and both are
  // shown as the project's name, so the registry address does not appear in the progress.
  docker::ProgressDisplay display(
      progress.out, progress.terminal,
      {{transfer.registryHost + "/" + transfer.koviNamespace, transfer.projectName},
       {transfer.koviNamespace, transfer.projectName}});
  try {
    operation(transfer.reference, transfer.auth,
              [&display](std::string_view chunk) { display.write(chunk); });
    // The display is closed after the operation returns. A display failure, while streaming or
    // while closing, gets its own "display err: " text instead of the step's words.
    display.close();
  } catch (const docker::DisplayError& e) {
    runtime::fail(std::string("display err: ") + e.what(), runtime::Logged::yes);
  } catch (const docker::EngineError& e) {
    runtime::fail(startFailure + e.what(), runtime::Logged::yes);
  }
  // This line is reached once the engine call has returned, so the password stays in the transfer
  // for that call only.
  transfer.auth.clear();
}

// A dry run checks and looks up everything, then stops before the engine changes anything.
void stopBeforeTheEngine(const runtime::Context& ctx, const std::string& step) {
  if (runtime::isDryRun(ctx)) {
    // The exit code is 0: a dry run that gets this far has passed every check and lookup.
    throw runtime::ExitRequest(0, "dry run: stopped before the container engine " + step + "\n");
  }
}

}  // namespace

RegistryTransfer registryTransfer(const runtime::Context& ctx, const std::string& projectId,
                                  const std::string& projectName, const ImageReference& image,
                                  const ProjectDetailResponse& detail) {
  RegistryLogin login = projectRegistryLogin(ctx, projectId);
  RegistryTransfer transfer{.registryHost = registryHost(ctx, login),
                            .koviNamespace = detail.Namespace,
                            .projectName = projectName};
  // With host "h", namespace "ns", image "app" and tag "1", the reference is "h/ns/app:1".
  transfer.reference =
      registryReference(transfer.registryHost, transfer.koviNamespace, image.imageName, image.tag);
  // Only the login's user and password go into the engine's auth value; the login itself ends with
  // this function.
  transfer.auth = docker::registryAuthValue(login.user, login.password);
  return transfer;
}

void checkCanPush(const std::string& role) {
  if (cannotPushOrPull(role)) runtime::fail(role + " cannot push images ", runtime::Logged::yes);
}

void checkCanPullFrom(const ProjectList& owner) {
  if (owner.Status != "ACTIVE") {
    // The status is checked before the role, so an inactive project reports its status whatever
    // the user's role.
    runtime::fail("only ACTIVE project can pull, push or list images ", runtime::Logged::yes);
  }
  if (cannotPushOrPull(owner.Role)) {
    runtime::fail(owner.Role + " cannot pull or push images ", runtime::Logged::yes);
  }
}

void pushThroughEngine(const docker::ImageOperations& engine, const std::string& localName,
                       RegistryTransfer& transfer, const ProgressOutput& progress) {
  const std::string failure = "failed to push the image, ";
  // The engine pushes by name, so the image first gets the registry reference as a second name;
  // its local name is left as it is.
  onEngine(failure, [&] { engine.ImageTag(localName, transfer.reference); });
  showTransfer(engine.ImagePush, transfer, progress, failure);
  // Removing only the registry name leaves the image under localName.
  onEngine(failure, [&] { engine.ImageRemove(transfer.reference); });
}

void pullThroughEngine(const docker::ImageOperations& engine, const std::string& localName,
                       RegistryTransfer& transfer, const ProgressOutput& progress) {
  const std::string failure = "failed to pull the image, ";
  showTransfer(engine.ImagePull, transfer, progress, failure);
  // After the pull the image carries the registry name. Tagging it and then removing that name
  // leaves only the name the user typed.
  onEngine(failure, [&] { engine.ImageTag(transfer.reference, localName); });
  onEngine(failure, [&] { engine.ImageRemove(transfer.reference); });
}

void tagLocalImage(const docker::ImageOperations& engine, const std::string& source,
                   const std::string& target) {
  onEngine("failed to tag " + source + " as " + target + ", ",
           [&] { engine.ImageTag(source, target); });
}

void pushImage(const runtime::Context& ctx, const docker::ImageOperations& engine,
               const ProgressOutput& progress, const std::string& localName,
               const PushedImageDetails& details) {
  // A push takes no project prefix: "app:1" is split at its first colon only.
  const auto image = parseRepoImageInfo(localName);
  if (!image) runtime::fail("command format error", runtime::Logged::yes);
  const std::string& projectId = ctx.settings.CurrentProjectId;
  // One read of the project gives both the role to check and the registry namespace.
  const auto detail = getSpecifiedProject(ctx, projectId, true, true).second;
  checkCanPush(detail.Role);
  auto transfer = registryTransfer(ctx, projectId, ctx.settings.CurrentProjectName, *image, detail);
  // This stops after all lookups and role checks, so a dry run still reports missing rights.
  stopBeforeTheEngine(ctx, "pushes " + localName + " to " + transfer.reference);
  pushThroughEngine(engine, localName, transfer, progress);
  // Reached only when every engine step succeeded, so the catalogue gets the image only after it
  // is in the registry.
  createImageForProject(ctx, {.Name = image->imageName,
                              .Tag = image->tag,
                              .Description = details.description,
                              .Type = details.type,
                              .ChipType = details.chip});
}

void pullImage(const runtime::Context& ctx, const docker::ImageOperations& engine,
               const ProgressOutput& progress, const std::string& typed) {
  const auto image = parseRepoInfo(typed, ctx.settings.CurrentProjectName);
  if (!image) runtime::fail("command format error", runtime::Logged::yes);
  try {
    // The returned id is not used. The call only proves that the current project's catalogue lists
    // the image under that source project and name.
    doesImageRepoExist(ctx, ctx.settings.CurrentProjectId, image->projectName, image->imageName);
  } catch (const ImageNotFound& e) {
    runtime::fail("pull image " + typed + " form current project failed, error is " + e.what(),
                  runtime::Logged::yes);
  }
  // This check runs after the catalogue lookup, so a market image missing from the catalogue
  // reports the lookup failure instead.
  if (image->projectName == kMarket) {
    runtime::fail("cannot pull image form " + image->projectName + " ", runtime::Logged::yes);
  }
  const auto owner = getProjectInfoByProjectName(ctx, image->projectName);
  checkCanPullFrom(owner);
  // A pull uses the owner project's id, namespace and registry login, not the current project's.
  auto transfer = registryTransfer(ctx, owner.ProjectId, image->projectName, *image,
                                   getSpecifiedProject(ctx, owner.ProjectId, true, true).second);
  stopBeforeTheEngine(ctx, "pulls " + transfer.reference + " as " + typed);
  pullThroughEngine(engine, typed, transfer, progress);
}

}  // namespace plyx::platform
