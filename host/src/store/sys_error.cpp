#include "store/sys_error.h"

#include <cstring>

namespace carvelle::store {

std::string systemText(int error) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* message = strerror_r(error, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(error) + ")";
}

}  // namespace carvelle::store
