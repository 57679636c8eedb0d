#include <gtest/gtest.h>

#include "platform/platform.h"
#include "store/data_dir.h"

namespace carvelle {
namespace {

TEST(Paths, DataHomeAndTheFoldersUnderIt) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/dir", "/home/u", "/home/u/.local/share"},  // not absolute: ignored
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto home = platform::dataHomeFrom(c.xdg, c.home);
    EXPECT_EQ(home ? std::optional<std::string>(home->string()) : std::nullopt, c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
  const auto home = platform::dataHomeFrom("/data", nullptr);
  EXPECT_EQ(store::hostDataFolder(home)->string(), "/data/Carvelle");
  EXPECT_EQ(store::engineDataFolder(home)->string(), "/data/com.quenby.carvelleexe");
  EXPECT_FALSE(store::hostDataFolder(std::nullopt));
}

}  // namespace
}  // namespace carvelle
