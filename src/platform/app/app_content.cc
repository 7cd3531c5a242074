#include "platform/app/app_content.h"

#include "platform/call.h"

namespace plyx::platform {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

AppYamlContent appForPlatform(AppYamlContent app, const std::string& description) {
  replaceAll(app.Image, "[Asset Market]", "[Velmora]");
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
