#pragma once

#include <string>

namespace carvelle::store {

// The system's text for a failed file operation: its message and error
// number, e.g. "No such file or directory (os error 2)".
std::string systemText(int error);

}  // namespace carvelle::store
