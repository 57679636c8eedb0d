// The web engine's renderer for this machine (see platform.h).
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace carvelle::platform {

// Any non-empty user setting, even "0", gives false, so chooseWebRenderer() leaves the variable as
// the user set it.
bool plainRendererWanted(const char* userSetting, bool hasRenderNode) {
  if (userSetting != nullptr && *userSetting != '\0') return false;
  return !hasRenderNode;
}

namespace {

bool renderNodePresent() {
  std::error_code error;
  // With the error_code a missing /dev/dri gives an end iterator: the loop is skipped and the
  // answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void chooseWebRenderer() {
  if (plainRendererWanted(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), renderNodePresent()))
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

}  // namespace carvelle::platform
