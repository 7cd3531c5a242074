/*
 * Converts an app definition between the form users write in files and the form the platform
 * stores. appForPlatform is applied before upload, unprefixNodeLabels after reading back, and
 * downloadableApp before saving to a file.
 */
#include "platform/app/app_content.h"

#include "platform/market.h"
#include "util/text_replace.h"

namespace plyx::platform {
AppYamlContent appForPlatform(AppYamlContent app, const std::string& description) {
  // Each occurrence of kMarket in the image text is replaced, not only a leading one.
  util::replaceAll(app.Image, kMarket, kPlatformMarket);
  if (!description.empty()) app.Description = description;
  prefixNodeLabels(app);
  return app;
}

void prefixNodeLabels(AppYamlContent& app) {
  if (!app.NodeLabels) return;
  // No check is made for an existing prefix.
  for (auto& label : *app.NodeLabels) label = kNodeLabelPrefix + label;
}

void unprefixNodeLabels(AppYamlContent& app) {
  if (!app.NodeLabels) return;
  for (auto& label : *app.NodeLabels) {
    // Removes at most one prefix: "health.health.x" becomes "health.x", and a label without the
    // prefix is left as it is.
    if (label.starts_with(kNodeLabelPrefix)) label.erase(0, std::string(kNodeLabelPrefix).size());
  }
}

AppYamlContent downloadableApp(AppYamlContent app) {
  // Clears the id so the saved definition creates a new app instead of naming an existing one.
  app.Id.reset();
  return app;
}

}  // namespace plyx::platform
