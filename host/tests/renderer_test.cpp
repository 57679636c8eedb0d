#include <gtest/gtest.h>

#include "platform/platform.h"

namespace carvelle {
namespace {

TEST(Renderer, PlainRendererOnlyWithoutARenderNodeAndWithoutTheUsersOwnSetting) {
  struct Case {
    const char* setting;
    bool renderNode;
    bool plain;
  };
  const Case cases[] = {
      {nullptr, false, true},  // software rendering: the plain renderer
      {nullptr, true, false},  // a GPU: the engine's default
      {"", false, true},       // an empty value counts as unset
      {"0", false, false},     // the user asked for the buffer-sharing renderer
      {"1", true, false},      // already set: left as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::plainRendererWanted(c.setting, c.renderNode), c.plain)
        << (c.setting ? c.setting : "(unset)") << " / " << c.renderNode;
  }
}

}  // namespace
}  // namespace carvelle
