#include "platform/app/app_content.h"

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
  if (app.NodeLabels) {
    for (auto& label : *app.NodeLabels) label = kNodeLabelPrefix + label;
  }
  return app;
}

}  // namespace plyx::platform
