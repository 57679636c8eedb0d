#include <gio/gio.h>

#include "app/link_rule.h"
#include "platform/platform.h"

namespace carvelle::platform {

std::string openWithDefaultHandler(const std::string& url) {
  // Checked here too, so no caller can hand the desktop a file: or other address.
  if (!app::isExternalScheme(url)) return "只能打开 http、https、mailto 或 tel 地址";
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string text = std::string("无法打开地址：") + (error ? error->message : "");
    if (error) g_error_free(error);
    return text;
  }
  return {};
}

}  // namespace carvelle::platform
