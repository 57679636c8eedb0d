/*
 * Runs migrateEngineData on a temporary home folder that holds an invented engine profile under
 * the former id. The function first tries to rename the old folder to the new id; when the rename
 * fails, it copies the folder without its caches. The tests select the path through the rename
 * function they pass in, and check the outcome together with what is left in both folders.
 */
#include <gtest/gtest.h>

#include "app/migration.h"
#include "test_support.h"

namespace carvelle::app {
namespace {

namespace fs = std::filesystem;
using carvelle::testing::readText;
using carvelle::testing::TempDir;
using carvelle::testing::writeText;

// The id starts with kMaker. Swapping that prefix for kFormer gives the name of the old folder,
// the one oldDir() returns.
constexpr const char* kId = "com.quenby.carvelleexe";
constexpr const char* kMaker = "com.quenby.";
constexpr const char* kFormer = "com.olberin.";

// Fails the way a rename across file systems does, without touching anything, which forces the
// copy path.
void failingRename(const fs::path&, const fs::path&, std::error_code& ec) {
  ec = std::make_error_code(std::errc::cross_device_link);
}

struct MigrationTest : ::testing::Test {
  TempDir home;
  fs::path oldDir() const { return home / "com.olberin.carvelleexe"; }
  fs::path newDir() const { return home / kId; }
  // Mixes data that must survive with six cache folders a copy may drop, so one profile serves
  // both the rename and the copy tests.
  void makeProfile() {
    writeText(oldDir() / "localstorage/carvelle_app_0.localstorage", "page store");
    writeText(oldDir() / "IndexedDB/db/data", "idb");
    for (const char* cache :
         {"Cache", "Code Cache", "GPUCache", "DawnGraphiteCache", "DawnWebGPUCache", "GrShaderCache"})
      writeText(oldDir() / "EBWebView/Default" / cache / "blob", "cache");
    writeText(oldDir() / "EBWebView/Default/Preferences", "prefs");
  }
  // An empty function means the real rename.
  MigrationOutcome run(const RenameFn& rename = {}) {
    return migrateEngineData(home.path(), kId, kMaker, kFormer, rename);
  }
};

TEST_F(MigrationTest, RenamesTheOldFolder) {
  makeProfile();
  EXPECT_EQ(run(), MigrationOutcome::Renamed);
  EXPECT_FALSE(fs::exists(oldDir()));
  EXPECT_EQ(readText(newDir() / "localstorage/carvelle_app_0.localstorage"), "page store");
  EXPECT_TRUE(fs::exists(newDir() / "EBWebView/Default/Cache/blob"));  // a rename moves everything
}

TEST_F(MigrationTest, LeavesEverythingAloneWhenNotApplicable) {
  makeProfile();
  // One unrelated file in the new folder is enough to stop the migration; the two folders are
  // never merged.
  writeText(newDir() / "keep", "new");
  EXPECT_EQ(run(), MigrationOutcome::NewExists);
  EXPECT_TRUE(fs::exists(oldDir() / "IndexedDB/db/data"));
  EXPECT_FALSE(fs::exists(newDir() / "IndexedDB"));

  EXPECT_EQ(migrateEngineData(std::nullopt, kId, kMaker, kFormer), MigrationOutcome::NotApplicable);
  // This id does not start with kMaker, so no former name can be derived from it.
  EXPECT_EQ(migrateEngineData(home.path(), "org.other.carvelleexe", kMaker, kFormer), MigrationOutcome::NotApplicable);
}

TEST_F(MigrationTest, IgnoresAnOldFolderThatIsAFileOrALink) {
  TempDir elsewhere;
  writeText(elsewhere / "real/data", "x");
  // The link points to a real folder with data, so a check that follows links would take it for a
  // profile and move the link.
  fs::create_directory_symlink(elsewhere / "real", oldDir());
  EXPECT_EQ(run(), MigrationOutcome::NoOldFolder);
  EXPECT_FALSE(fs::exists(newDir()));
  // Removes the link itself, not its target, and frees the name for the plain file.
  fs::remove(oldDir());
  writeText(oldDir(), "a file");
  EXPECT_EQ(run(), MigrationOutcome::NoOldFolder);
  EXPECT_FALSE(fs::exists(newDir()));
  EXPECT_EQ(run(), MigrationOutcome::NoOldFolder);
}

TEST_F(MigrationTest, CopySkipsCachesAndToleratesLockFiles) {
  makeProfile();
  // Lock files the engine holds open cannot be copied (a dangling link
  // fails the copy the same way, even for root).
  fs::create_symlink(home / "gone", oldDir() / "EBWebView/LOCK");
  // These links fail like the one in the failed-copy test below. Only their names, LOCK and
  // lockfile, let the copy go on without them.
  fs::create_symlink(home / "gone", oldDir() / "EBWebView/Default/lockfile");
  EXPECT_EQ(run(failingRename), MigrationOutcome::Copied);
  EXPECT_EQ(readText(newDir() / "localstorage/carvelle_app_0.localstorage"), "page store");
  EXPECT_EQ(readText(newDir() / "EBWebView/Default/Preferences"), "prefs");
  for (const char* cache : {"Cache", "Code Cache", "GPUCache", "DawnGraphiteCache", "DawnWebGPUCache", "GrShaderCache"})
    EXPECT_FALSE(fs::exists(newDir() / "EBWebView/Default" / cache)) << cache;
  EXPECT_FALSE(fs::exists(newDir() / "EBWebView/LOCK"));
  EXPECT_TRUE(fs::exists(oldDir() / "IndexedDB/db/data")) << "the copy path never deletes the old folder";
}

TEST_F(MigrationTest, FailedCopyLeavesNoPartialFolder) {
  makeProfile();
  // An ordinary data file that cannot be copied, unlike a lock file, makes the whole copy fail,
  // since the new profile would lack it.
  fs::create_symlink(home / "gone", oldDir() / "IndexedDB/db/unreadable");
  EXPECT_EQ(run(failingRename), MigrationOutcome::CopyFailed);
  // A partial folder left here would make the next run answer NewExists, and the data would stay
  // behind for good.
  EXPECT_FALSE(fs::exists(newDir()));
  EXPECT_TRUE(fs::exists(oldDir() / "localstorage/carvelle_app_0.localstorage"));
}

}  // namespace
}  // namespace carvelle::app
