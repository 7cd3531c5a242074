#pragma once

#include <string>

#include "platform/app/app_records.h"

namespace plyx::platform {

/// The prefix the platform keeps before every node label of an app; users write and see the
/// labels without it.
inline constexpr const char* kNodeLabelPrefix = "health.";

/// An app definition as the platform takes it: every "[Asset Market]" of the image becomes
/// "[Velmora]", a non-empty `description` replaces the file's, and every node label gets
/// the platform's prefix (a label already carrying it gets it twice: the user's text is
/// kept as written).
AppYamlContent appForPlatform(AppYamlContent app, const std::string& description);

/// Gives every node label the platform's prefix.
void prefixNodeLabels(AppYamlContent& app);

/// Takes one leading prefix off every node label: an app as the platform answered it, as
/// users see it.
void unprefixNodeLabels(AppYamlContent& app);

/// A definition fit to be written to a file and created anywhere: no app id.
AppYamlContent downloadableApp(AppYamlContent app);

}  // namespace plyx::platform
