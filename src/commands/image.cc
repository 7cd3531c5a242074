#include "commands/command_specs.h"

namespace plyx::commands {

using cli::stringFlag;

std::vector<cli::CommandSpec> imageCommands() {
  return {
      {.parent = "docker",
       .use = "tag <source-image-name:source-tag-name> <target-image-name:target-tag-name> "
              "[flags]",
       .shortText = "tag the image",
       .args = cli::anyArgs()},
      {.parent = "docker",
       .use = "images [flags]",
       .shortText = "list the images of a project",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("type", 't', "", "list the specified type of images"),
                 stringFlag("name", 'n', "", "list the tags of the specified image")}},
      {.parent = "docker",
       .use = "pull <project-name>/<image-name>:<tag-name> [flags]",
       .shortText = "pull the image to local form project",
       .args = cli::anyArgs(),
       .projectFlag = true},
      {.parent = "docker",
       .use = "push <image-name:tag-name> [flags]",
       .shortText = "push the image to a project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("type", 't', "", "tag the type of image"),
                 stringFlag("description", 'd', "", "tag the description of image"),
                 stringFlag("chip", 'c', "", "the chip type of image")}},
      {.parent = "docker",
       .use = "rmi <project-name/image-name:tag-name> [flags]",
       .shortText = "delete a image tag in the current project",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "docker",
       .use = "update <project-name/image-name> [flags]",
       .shortText = "update the description or type of image in the current project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("type", 't', "", "the type of image"),
                 stringFlag("description", 'd', "", "the description of image"),
                 stringFlag("chip", 'c', "", "the chip type of image")}},
      {.parent = "docker",
       .use = "import <project-name/image-name:tag-name> [flags]",
       .shortText = "import a image tag to the current project",
       .args = cli::exactArgs(1),
       .projectFlag = true},
  };
}

}  // namespace plyx::commands
