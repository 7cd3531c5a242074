// get vendor-config / edit vendor-config: the vendor name and logo the platform shows.
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "platform/vendor_config/image_data_address.h"
#include "platform/vendor_config/vendor_config_calls.h"
#include "platform/vendor_config/vendor_logo_file.h"
#include "platform/vendor_config/vendor_logo_upload.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"

namespace plyx::commands {
namespace {

using runtime::fail;
using runtime::Logged;

// Picture files may be read by anyone but never run.
constexpr mode_t kLogoFileMode = 0644;

struct EditVendorConfigOptions {
  std::string name;
  std::string logo;
};

// Splits the data address into a prefix, matched by matchImageDataPrefix to give its length and
// the image type, and a base64 body. It decodes the body, checks the name and type, and writes the
// bytes to the working folder as Name.type. Every failure ends the command through fail, logged.
void saveVendorLogo(cli::Invocation& inv, const platform::VendorConfigResponse& config) {
  const auto prefix = platform::matchImageDataPrefix(config.Logo);
  if (!prefix) fail("the vendor logo picture is not an image data address", Logged::yes);
  const auto& [prefixLength, type] = *prefix;
  std::string bytes;
  try {
    // substr(prefixLength) drops the data-address prefix and leaves only the base64 body.
    bytes = platform::decodeBase64(std::string_view(config.Logo).substr(prefixLength));
  } catch (const platform::Base64Error& e) {
    fail(std::string("base64 decoding vendor logo picture failed, ") + e.what(), Logged::yes);
  }
  // Checked before the path is built, because config.Name becomes part of the file name.
  if (auto problem = platform::vendorLogoFileProblem(config.Name, type))
    fail(*problem, Logged::yes);
  const std::string& folder = inv.context().workingFolder;
  // An empty working folder is taken to mean the current directory could not be found.
  if (folder.empty()) fail("Getwd failed ", Logged::yes);
  // A folder of "/" becomes "", so the path is "/x.png" and not "//x.png". A folder "/home/u"
  // gives "/home/u/x.png".
  const std::string path = (folder == "/" ? "" : folder) + "/" + config.Name + "." + type;
  try {
    util::writeFileAtomically(path, bytes, kLogoFileMode);
  } catch (const std::exception& e) {
    fail(std::string("download vendor logo picture failed, ") + e.what(), Logged::yes);
  }
  inv.out() << "the vendor name is " << config.Name << ", and download the logo picture to " << path
            << " successfully!\n";
}

// The table form saves the logo as a file; the forms for scripts print the record (the logo
// as its data address) and write nothing.
void getVendorConfig(cli::Invocation& inv) {
  // The config is fetched once, and the same record feeds both the printed forms and the saved
  // file.
  const auto config = platform::getVendorResponse(inv.context());
  // The callback captures config by reference. config outlives the callback because printRecords
  // runs it before returning.
  printRecords(inv, config, [&] { saveVendorLogo(inv, config); });
}

// Validates the logo path, reads the picture, then fetches the current config only to keep its
// name when --name is empty, and sends the new settings.
void editVendorConfig(cli::Invocation& inv, const EditVendorConfigOptions& options) {
  // The path check runs only for a non-empty --logo.
  if (!options.logo.empty()) {
    if (auto problem = platform::vendorLogoPathProblem(options.logo)) fail(*problem, Logged::yes);
  }
  // Read before any call, so that an unreadable picture sends nothing.
  std::string picture;
  try {
    picture = util::readFile(options.logo);
  } catch (const std::exception& e) {
    fail(std::string("set vendor config failed, error is ") + e.what(), Logged::yes);
  }
  // The current config is fetched after the picture is read, so a failed read makes no platform
  // call at all.
  const auto current = platform::getVendorResponse(inv.context());
  platform::setVendorConfig(inv.context(),
                            {.name = options.name.empty() ? current.Name : options.name,
                             .logoPath = options.logo,
                             .picture = std::move(picture)});
  inv.out() << "set vendor config successfully!\n";
}

}  // namespace

// Two specs: get with the shared record output forms, and edit with its options. edit is marked as
// changing the platform, and its --logo is required and completes file names.
std::vector<cli::CommandSpec> vendorConfigCommands() {
  using cli::option;
  using O = EditVendorConfigOptions;
  return {
      withRecordOutput({.parent = "get",
                        .use = "vendor-config [flags]",
                        .aliases = {"vc"},
                        .shortText = "get the logo and name of vendor",
                        .args = cli::noArgs(),
                        .run = getVendorConfig}),
      cli::withOptions<O>({.parent = "edit",
                           .use = "vendor-config [flags]",
                           .aliases = {"vc"},
                           .shortText = "update the logo and name of vendor",
                           .changes = cli::Changes::Platform,
                           .args = cli::noArgs()},
                          {cli::text(&O::name, "name", 'n', "the vendor name"),
                           option(&O::logo, {.name = "logo",
                                             .shorthand = 'l',
                                             .help = "the local path of the vendor logo picture",
                                             .required = true,
                                             .values = cli::fileNames()})},
                          editVendorConfig),
  };
}

}  // namespace plyx::commands
