/*
 * Assembles the policy as a single line of directives joined by "; ". Only script-src depends on
 * the page; the other sources are fixed text or configured hosts.
 */
#include "archive/csp.h"

#include <carvelle/config.h>

namespace carvelle::archive {

std::string contentSecurityPolicy(const std::vector<std::string>& inlineScriptHashes) {
  using namespace carvelle::config;
  std::string script = "'self'";
  // With no hashes the value stays 'self', so inline scripts do not run; each hash admits the one
  // script it matches.
  for (const auto& hash : inlineScriptHashes) script += " " + hash;

  std::string policy;
  auto directive = [&](std::string_view name, const std::string& sources) {
    if (!policy.empty()) policy += "; ";
    policy += name;
    policy += ' ';
    policy += sources;
  };
  const std::string cloud(kCloudBaseUrl);
  directive("default-src", "'self'");
  directive("script-src", script);
  directive("style-src", "'self' 'unsafe-inline'");
  directive("img-src", "'self' data: blob: " + cloud);
  directive("font-src", "'self' data:");
  directive("media-src", "'self' data: blob:");
  // The bridge talks through the engine's script message handlers, so the
  // policy names no IPC scheme or local IPC endpoint.
  directive("connect-src", "'self' " + cloud + " " + std::string(kRawHost) + " " + std::string(kCdnMirror1) + " " +
                               std::string(kCdnMirror2) + " " + std::string(kDownloadProxy));
  directive("frame-src", std::string(kVideoPlayerHost));
  directive("object-src", "'none'");
  // base-uri and form-action do not fall back to default-src, so leaving them out would leave them
  // unrestricted.
  directive("base-uri", "'none'");
  directive("form-action", "'none'");
  return policy;
}

}  // namespace carvelle::archive
