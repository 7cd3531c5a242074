/*
 * Implements `get vendor-config` and `edit vendor-config`, both against the platform's
 * /vendor-config address. get reads the config, takes the logo as an image data address, decodes
 * its base64 payload and writes it into the working folder as <name>.<type>. edit reads a local
 * picture, fetches the current config for its name, and PUTs a multipart form with the picture and
 * the name. Every failure ends the command with a message naming the failed step.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "net/multipart_form.h"
#include "platform/call_check.h"
#include "platform/vendor_config/image_data_address.h"
#include "platform/request.h"
#include "platform/system_address.h"
#include "platform/vendor_config/vendor_config_records.h"
#include "platform/vendor_config/vendor_logo_file.h"
#include "platform/vendor_config/vendor_logo_upload.h"
#include "util/files.h"
#include "util/logger.h"

namespace plyx::commands {

using cli::stringFlag;

namespace {

// Picture files may be read by anyone but never run.
constexpr mode_t kLogoFileMode = 0644;

// Marked noreturn so that callers can use it on paths that have no value to return; the one
// message goes to failCommand as both of its texts.
[[noreturn]] void fail(const std::string& message) {
  platform::failCommand(message, message);
}

std::string vendorUrl() {
  return platform::systemUrl("/vendor-config");
}

// Checks run in this order: a transport failure, then any status but 200, then the decoding of the
// body, each with its own message.
platform::VendorConfigResponse getVendorRsp() {
  const auto response = platform::httpsGet(vendorUrl());
  if (response.failed()) {
    throw cli::CommandError("get vendor config failed, error is " + response.error);
  }
  platform::requireStatus(response, {200}, "get vendor config failed, ",
                          platform::StatusForm::ErrorCode);
  return platform::decodeOrFail<platform::VendorConfigResponse>(
      response.body, "unmarshal vendor config response failed, ");
}

std::string workingFolder() {
  // The buffer starts at 4096 bytes and doubles on ERANGE (4096, 8192, ...) until the path fits;
  // any other errno ends the command.
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) fail("Getwd failed ");
    folder.resize(folder.size() * 2);
  }
  // The buffer is zero-filled, so the path ends at its first NUL; this trims the rest.
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

void getVendorConfig(cli::Invocation& inv) {
  const auto config = getVendorRsp();
  // The match yields the prefix's length and the picture type; only what follows the prefix is
  // base64-decoded.
  const auto prefix = platform::matchImageDataPrefix(config.Logo);
  if (!prefix) fail("the vendor logo picture is not an image data address");
  const auto& [prefixLength, type] = *prefix;
  std::string bytes;
  try {
    bytes = platform::decodeBase64(std::string_view(config.Logo).substr(prefixLength));
  } catch (const platform::Base64Error& e) {
    fail(std::string("base64 decoding vendor logo picture failed, ") + e.what());
  }
  // The name and type are checked before they become part of a file name.
  if (auto problem = platform::vendorLogoFileProblem(config.Name, type)) fail(*problem);
  const std::string folder = workingFolder();
  // At the root, the folder is dropped to avoid a doubled slash. Folder /home/u, name demo and
  // type png give /home/u/demo.png, while folder / gives /demo.png.
  const std::string path = (folder == "/" ? "" : folder) + "/" + config.Name + "." + type;
  try {
    util::writeFileAtomically(path, bytes, kLogoFileMode);
  } catch (const std::exception& e) {
    fail(std::string("download vendor logo picture failed, ") + e.what());
  }
  inv.out() << "the vendor name is " << config.Name << ", and download the logo picture to " << path
            << " successfully!\n";
}

void editVendorConfig(cli::Invocation& inv) {
  const std::string& logoPath = inv.str("logo");
  // The path is checked only when --logo is given, but the file is read either way.
  if (!logoPath.empty()) {
    if (auto problem = platform::vendorLogoPathProblem(logoPath)) fail(*problem);
  }
  // Read before any call, so that an unreadable picture sends nothing.
  std::string picture;
  try {
    picture = util::readFile(logoPath);
  } catch (const std::exception& e) {
    fail(std::string("set vendor config failed, error is ") + e.what());
  }
  // The current config is always fetched, but its name is used only when --name is empty.
  const auto current = getVendorRsp();
  const std::string& newName = inv.str("name");
  const std::string& name = newName.empty() ? current.Name : newName;
  net::MultipartForm form;
  form.addFile("file", logoPath, platform::vendorLogoContentType(logoPath), std::move(picture));
  form.addField("name", name);
  std::string body;
  try {
    // The content type is taken from the form only after finish has built the body.
    body = form.finish();
  } catch (const std::exception& e) {
    fail(std::string("close vendor config failed, error is ") + e.what());
  }
  const auto response = platform::httpsPut(vendorUrl(), std::move(body), form.contentType());
  // Same order as getVendorRsp: a transport failure first, then any status other than 200.
  if (response.failed()) {
    throw cli::CommandError("set vendor config failed, error is " + response.error);
  }
  platform::requireStatus(response, {200}, "set vendor config failed, ",
                          platform::StatusForm::ErrorCode);
  inv.out() << "set vendor config successfully!\n";
}

}  // namespace

// Both commands take no arguments. editVendorConfig reads edit's flags back by name with inv.str,
// so the names here must match those it asks for.
std::vector<cli::CommandSpec> vendorCommands() {
  return {
      {.parent = "get",
       .use = "vendor-config [flags]",
       .aliases = {"vc"},
       .shortText = "get the logo and name of vendor",
       .args = cli::noArgs(),
       .run = getVendorConfig},
      {.parent = "edit",
       .use = "vendor-config [flags]",
       .aliases = {"vc"},
       .shortText = "update the logo and name of vendor",
       .args = cli::noArgs(),
       .flags = {stringFlag("name", 'n', "", "the vendor name"),
                 stringFlag("logo", 'l', "", "the local path of the vendor logo picture", true)},
       .run = editVendorConfig},
  };
}

}  // namespace plyx::commands
