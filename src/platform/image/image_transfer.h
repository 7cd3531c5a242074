#pragma once

#include <iosfwd>
#include <string>

#include "docker/image_operations.h"
#include "platform/image/image_reference.h"
#include "platform/project/project_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Moving images between the local engine and a project's registry. The engine comes in as
// operations (so tests drive the sequences with a fake one) and the progress as an output,
// so what the user sees is chosen by the command.
//
// Error style: every failure ends the command (ExitRequest) with the words of the step that
// failed; the engine's and the display's causes come after them.

/// Where the engine's progress of a push or a pull is shown; on a terminal the progress
/// bars are drawn and rewritten in place.
struct ProgressOutput {
  std::ostream& out;
  bool terminal = false;
};

/// Where a push or a pull moves an image, and the credentials for it.
struct RegistryTransfer {
  std::string registryHost;
  std::string koviNamespace;
  /// The image in the registry: host, namespace, name and tag.
  std::string reference;
  /// Shown in place of the registry address in the progress.
  std::string projectName;
  /// The registry password in the engine's form: it goes to the engine and nowhere else.
  std::string auth;
};

/// The registry side of moving `image` for the project `projectId`, shown as `projectName`:
/// the namespace of `detail` (the project's detail, read with its namespace) and the
/// project's registry login. A failed lookup ends the command.
RegistryTransfer registryTransfer(const runtime::Context& ctx, const std::string& projectId,
                                  const std::string& projectName, const ImageReference& image,
                                  const ProjectDetailResponse& detail);

/// Viewers and uploaders move no images: ends the command with "<role> cannot push images "
/// for them.
void checkCanPush(const std::string& role);

/// Images are pulled only from an active project ("only ACTIVE project can pull, push or
/// list images "), and not by its viewers or uploaders ("<role> cannot pull or push images ").
void checkCanPullFrom(const ProjectList& owner);

/// The engine's half of a push: the local image `localName` is named as the registry
/// reference, pushed with its progress shown, and the borrowed name removed again. A failed
/// step ends the command with "failed to push the image, <cause>" ("display err: <cause>"
/// when the progress reports the failure), leaving the later steps undone.
void pushThroughEngine(const docker::ImageOperations& engine, const std::string& localName,
                       RegistryTransfer& transfer, const ProgressOutput& progress);

/// The engine's half of a pull: the registry reference is pulled with its progress shown,
/// named `localName`, and the registry's name removed. A failed step ends the command with
/// "failed to pull the image, <cause>" ("display err: <cause>" from the progress).
void pullThroughEngine(const docker::ImageOperations& engine, const std::string& localName,
                       RegistryTransfer& transfer, const ProgressOutput& progress);

/// Gives the local image `source` the name `target`; a refusal ends the command with
/// "failed to tag <source> as <target>, <cause>".
void tagLocalImage(const docker::ImageOperations& engine, const std::string& source,
                   const std::string& target);

/// What a push registers in the catalogue beside the image's name and tag.
struct PushedImageDetails {
  std::string description;
  std::string type;
  std::string chip;
};

/// `docker push` of the current project: the local image `localName` ("<image>:<tag>", else
/// "command format error") goes to the project's registry when the user's role allows it,
/// then into the project's catalogue with `details`.
void pushImage(const runtime::Context& ctx, const docker::ImageOperations& engine,
               const ProgressOutput& progress, const std::string& localName,
               const PushedImageDetails& details);

/// `docker pull`: the image `typed` ("[<project>/]<image>:<tag>", the current project by
/// default) is looked up in the current project's catalogue, then pulled from its own
/// project's registry and named as typed. The public catalogue's images cannot be pulled.
void pullImage(const runtime::Context& ctx, const docker::ImageOperations& engine,
               const ProgressOutput& progress, const std::string& typed);

}  // namespace plyx::platform
