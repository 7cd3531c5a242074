#include "startup.h"

#include "config/user_config.h"
#include "util/logger.h"

namespace plyx {

void startUp() {
  config::Init();
  log::Init(config::UserConfigIns.LogPath);
}

}  // namespace plyx
