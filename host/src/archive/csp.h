#pragma once

#include <string>
#include <vector>

namespace carvelle::archive {

// The content security policy sent with every HTML page of the archive;
// `inlineScriptHashes` are the page's 'sha256-…' sources.
std::string contentSecurityPolicy(const std::vector<std::string>& inlineScriptHashes);

}  // namespace carvelle::archive
