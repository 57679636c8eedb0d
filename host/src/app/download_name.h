// The file name a page suggests for a download, reduced to a plain base name
// before it reaches the save dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace carvelle::app {

// Longest name in bytes handed to the dialog (file systems allow 255).
inline constexpr std::size_t kDownloadNameMaxBytes = 200;
// Used when nothing of the suggested name is left.
inline constexpr std::string_view kDownloadNameFallback = "hunt";

// Drops invalid UTF-8 and control characters (C0, DEL, C1, bidirectional
// overrides and line separators), keeps the last path component that is not
// "", "." or ".." (separators are "/" and "\\"), trims white space and the
// leading dots that would hide the file, and bounds the length in bytes while
// keeping a short extension. Answers "hunt" when nothing is left.
std::string plainDownloadName(std::string_view suggested);

}  // namespace carvelle::app
