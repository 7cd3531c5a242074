#pragma once

namespace plyx::platform {

/// The public catalogue as users see it: the source project its apps, workflows and images
/// show, and the project name a reference gives to mean it.
inline constexpr const char* kMarket = "[Asset Market]";

/// The same catalogue as the platform names it in image addresses and image sources.
inline constexpr const char* kPlatformMarket = "[Velmora]";

}  // namespace plyx::platform
