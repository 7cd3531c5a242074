#include "platform/app/app_content.h"

#include "platform/call.h"
#include "util/text_replace.h"

namespace plyx::platform {
AppYamlContent appForPlatform(AppYamlContent app, const std::string& description) {
  util::replaceAll(app.Image, "[Asset Market]", "[Velmora]");
  if (!description.empty()) app.Description = description;
  prefixNodeLabels(app);
  return app;
}

void prefixNodeLabels(AppYamlContent& app) {
  if (!app.NodeLabels) return;
  for (auto& label : *app.NodeLabels) label = kNodeLabelPrefix + label;
}

AppYamlContent jsonToAppYaml(const std::string& body) {
  auto app = decode<AppYamlContent>(body, {.undecodable = {"json marshal get app res failed "}});
  if (app.NodeLabels) {
    for (auto& label : *app.NodeLabels) {
      if (label.starts_with(kNodeLabelPrefix)) label.erase(0, std::string(kNodeLabelPrefix).size());
    }
  }
  return app;
}

}  // namespace plyx::platform
