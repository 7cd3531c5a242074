/*
 * Refuses a folder path that is a symbolic link to a folder others can write or that the effective
 * user does not own, throwing an error that names the link and its target.
 */
#include "config/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace plyx::config {

void refuseLinkToSharedFolder(const std::string& folder) {
  struct stat link {};
  // A real folder, or a path lstat cannot inspect, passes.
  if (lstat(folder.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
  struct stat target {};
  if (stat(folder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return;
  const bool othersWrite = (target.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  const bool othersOwn = target.st_uid != geteuid();
  if (!othersWrite && !othersOwn) return;
  std::error_code error;
  // The error_code form keeps a failed resolution from throwing; the message then says "a folder"
  // instead.
  const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
  throw std::runtime_error(
      folder + " is a symbolic link to " + (error ? std::string("a folder") : resolved.string()) +
      (othersOwn ? ", a folder of another user" : ", a folder other users can write") +
      "; plyx keeps settings and keys only in a folder of your own: replace the link by one "
      "(mkdir -m 700 " +
      folder + ")");
}

}  // namespace plyx::config
