/*
 * Checks how the data home is picked from two settings, which folders are named under it, and
 * which folders get their mode tightened. The settings go in as plain arguments, so the first test
 * does not depend on the environment it runs in. The second works on real folders in a temporary
 * directory and reads their modes back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "store/data_dir.h"
#include "test_support.h"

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
  // An absolute first argument is enough without a home, so both folder lookups below yield a
  // value to dereference.
  const auto home = platform::dataHomeFrom("/data", nullptr);
  EXPECT_EQ(store::hostDataFolder(home)->string(), "/data/Carvelle");
  EXPECT_EQ(store::engineDataFolder(home)->string(), "/data/com.quenby.carvelleexe");
  EXPECT_FALSE(store::hostDataFolder(std::nullopt));
}

TEST(Paths, OurFoldersAreBroughtToTheUserAlone) {
  carvelle::testing::TempDir dir;
  namespace fs = std::filesystem;
  const auto ours = dir / "Carvelle";
  fs::create_directory(ours);
  // Set outright because the umask affects what create_directory leaves; starting at 0755 makes
  // the drop to 0700 visible.
  fs::permissions(ours, fs::perms(0755));
  EXPECT_EQ(store::keepFolderPrivate(ours), "");
  EXPECT_EQ(carvelle::testing::modeOf(ours), 0700u);

  // A link is not followed: the folder it points at keeps its mode.
  const auto shared = dir / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0755));
  fs::create_symlink(shared, dir / "link");
  // The result is empty here too, as when a mode was changed, so the mode check is what tells the
  // cases apart.
  EXPECT_EQ(store::keepFolderPrivate(dir / "link"), "");
  EXPECT_EQ(carvelle::testing::modeOf(shared), 0755u);

  // Missing folders and files are left alone.
  EXPECT_EQ(store::keepFolderPrivate(dir / "missing"), "");
  carvelle::testing::writeText(dir / "file", "x");
  fs::permissions(dir / "file", fs::perms(0644));
  EXPECT_EQ(store::keepFolderPrivate(dir / "file"), "");
  EXPECT_EQ(carvelle::testing::modeOf(dir / "file"), 0644u);

  // Somebody else's folder is not ours to change (only root can set this up).
  if (::geteuid() == 0) {
    const auto theirs = dir / "theirs";
    fs::create_directory(theirs);
    fs::permissions(theirs, fs::perms(0755));
    // If the owner did not change, the folder would still be ours and go to 0700, so the test
    // stops here.
    ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
    EXPECT_EQ(store::keepFolderPrivate(theirs), "");
    EXPECT_EQ(carvelle::testing::modeOf(theirs), 0755u);
  }
}

}  // namespace
}  // namespace carvelle
