/*
 * Drives the save_text_file command through a dispatcher, with a fake save dialog and a fixed list
 * of temporary-name suffixes. A call passes the suggested name to the dialog, takes the path the
 * test put in answer_, writes a hidden temporary file beside the target and renames it over the
 * target. The tests check the file contents, the folder listing and the error text, since a failed
 * save must leave the old file and no temporary. The last test covers extensionPattern, which
 * makes the dialog's filter from a name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <optional>

#include "commands/file_commands.h"
#include "store/sys_error.h"
#include "test_support.h"

namespace carvelle::commands {
namespace {

using carvelle::testing::readText;
using carvelle::testing::TempDir;
using carvelle::testing::writeText;
namespace fs = std::filesystem;

// A save dialog that answers what the test decided and records what it was offered.
class SaveTextFileTest : public ::testing::Test {
 protected:
  // The callbacks read answer_ and suffixes_ when they are called, so a test may set them after
  // construction. Tests also set env_.beforeRename after fileCommands(env_) has run, so the
  // commands have to keep reading env_ itself and not a copy.
  SaveTextFileTest() {
    env_.chooseSaveFile = [this](platform::Window*, const platform::SaveFileRequest& request) {
      offered_.push_back(request);
      return answer_;
    };
    // Once the list is used up the suffix stays "r". The check for empty also guards next(), which
    // may not call front() on an empty vector.
    env_.randomSuffix = [this] { return suffixes_.empty() ? std::string("r") : next(); };
    dispatcher_.add(fileCommands(env_));
  }

  std::string next() {
    std::string s = suffixes_.front();
    suffixes_.erase(suffixes_.begin());
    return s;
  }

  // A null texts pointer is a call without side texts. A number in the text argument is an index
  // into them, as opposed to the text itself.
  CommandResult call(Json args, const std::vector<std::string>* texts = nullptr) {
    CallContext context;
    context.texts = texts;
    return dispatcher_.dispatch("save_text_file", args, context);
  }

  // Sorted because directory_iterator gives no fixed order. Hidden names are listed too, so a
  // leftover temporary file would show up.
  std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  FileCommandEnvironment env_;
  Dispatcher dispatcher_;
  std::optional<fs::path> answer_;
  std::vector<platform::SaveFileRequest> offered_;
  std::vector<std::string> suffixes_;
};

TEST_F(SaveTextFileTest, WritesTheChosenFileAndAnswersItsBaseName) {
  answer_ = dir_ / "备份.json";
  const auto r = call({{"suggestedName", "卡维尔备份-20260131-0809.json"}, {"description", "卡维尔备份（JSON）"},
                       {"text", "{\n  \"app\": \"carvelle\"\n}"}});
  ASSERT_TRUE(r.ok) << r.error;
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(r.value, (Json{{"status", "saved"}, {"name", "备份.json"}}));
  EXPECT_EQ(readText(dir_ / "备份.json"), "{\n  \"app\": \"carvelle\"\n}");
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"备份.json"}) << "no temporary file is left";
  ASSERT_EQ(offered_.size(), 1u);
  EXPECT_EQ(offered_[0].suggestedName, "卡维尔备份-20260131-0809.json");
  EXPECT_EQ(offered_[0].filterName, "卡维尔备份（JSON）");
  EXPECT_EQ(offered_[0].filterPattern, "*.json");
}

TEST_F(SaveTextFileTest, TakesTheTextSentBesideTheArguments) {
  answer_ = dir_ / "big.json";
  // The tail holds a quote, a backslash and a multi-byte character, which JSON escaping or a wrong
  // length would damage; the file must match byte for byte.
  const std::vector<std::string> texts{std::string(3 * 1024 * 1024, 'x') + "\"\\尾"};
  const auto r = call({{"suggestedName", "big.json"}, {"text", 0}}, &texts);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readText(dir_ / "big.json"), texts[0]);
  EXPECT_FALSE(call({{"suggestedName", "big.json"}, {"text", 1}}, &texts).ok) << "an index past the texts";
  EXPECT_FALSE(call({{"suggestedName", "big.json"}, {"text", 0}}).ok) << "an index without texts";
}

TEST_F(SaveTextFileTest, OffersOnlyAPlainBaseName) {
  for (const auto& [suggested, offered] : {std::pair{"../../etc/passwd.json", "passwd.json"},
                                           std::pair{"..\\a\\.hidden.json", "hidden.json"},
                                           std::pair{"  ", "hunt"}}) {
    offered_.clear();
    // answer_ is still empty, so each of these calls ends as cancelled, which counts as ok. Only
    // what the dialog was offered matters here.
    ASSERT_TRUE(call({{"suggestedName", suggested}, {"text", "t"}}).ok);
    ASSERT_EQ(offered_.size(), 1u);
    EXPECT_EQ(offered_[0].suggestedName, offered) << suggested;
  }
}

TEST_F(SaveTextFileTest, CancellingWritesNothing) {
  answer_ = std::nullopt;
  const auto r = call({{"suggestedName", "a.json"}, {"text", "t"}});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value, (Json{{"status", "cancelled"}}));
  EXPECT_TRUE(entriesOf(dir_.path()).empty());
}

TEST_F(SaveTextFileTest, ReplacesAnExistingFileWholeAndNeverTakesOverAnotherFile) {
  writeText(dir_ / "a.json", "old");
  // A file of the user's that happens to carry the first temporary name stays untouched.
  writeText(dir_ / ".a.json.one.tmp", "mine");
  // The first temporary name, ".a.json.one.tmp", is taken, so the save has to move on to the
  // suffix "two".
  suffixes_ = {"one", "two"};
  answer_ = dir_ / "a.json";
  ASSERT_TRUE(call({{"suggestedName", "a.json"}, {"text", "new"}}).ok);
  EXPECT_EQ(readText(dir_ / "a.json"), "new");
  EXPECT_EQ(readText(dir_ / ".a.json.one.tmp"), "mine");
  EXPECT_EQ(entriesOf(dir_.path()), (std::vector<std::string>{".a.json.one.tmp", "a.json"}));
}

TEST_F(SaveTextFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  writeText(dir_ / "a.json", "old");
  answer_ = dir_ / "a.json";
  // A false from the hook stands for a failure after the temporary file exists but before it
  // replaces the target, the moment when both files are on disk.
  env_.beforeRename = [] { return false; };
  const auto r = call({{"suggestedName", "a.json"}, {"text", "new"}});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(readText(dir_ / "a.json"), "old");
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"a.json"});
}

TEST_F(SaveTextFileTest, AFolderThatIsNoFolderIsAnError) {
  writeText(dir_ / "plain", "x");
  // The parent of the target is a regular file, so the system answers ENOTDIR. Treating every
  // failure to create the temporary as a taken name would hide that.
  answer_ = dir_ / "plain" / "a.json";
  const auto r = call({{"suggestedName", "a.json"}, {"text", "t"}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, store::systemText(ENOTDIR)) << "the real reason, not a taken name";
  EXPECT_EQ(readText(dir_ / "plain"), "x");
}

TEST_F(SaveTextFileTest, ANameAsLongAsTheSystemAllowsIsSaved) {
  // 255 bytes (the most a name may have): 84 three-byte characters and ".js".
  std::string name;
  // 84 × 3 + 3 = 255 bytes. A temporary name built on the whole name would add 22 bytes and pass
  // the limit.
  for (int i = 0; i < 84; ++i) name += "卡";
  name += ".js";
  ASSERT_EQ(name.size(), 255u);
  answer_ = dir_ / name;
  suffixes_ = {"0123456789abcdef"};
  std::vector<std::string> during;
  // Lists the folder while the temporary file still exists, the only moment its name can be seen,
  // then lets the rename go ahead.
  env_.beforeRename = [&] {
    during = entriesOf(dir_.path());
    return true;
  };
  const auto r = call({{"suggestedName", "a.js"}, {"text", "long"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readText(dir_ / name), "long");
  // The temporary name kept the name's first 198 bytes (66 whole characters, not 200 bytes mid-character).
  ASSERT_EQ(during.size(), 1u);
  // 1 + 198 + 1 + 16 + 4 = 220 bytes, well under 255.
  EXPECT_EQ(during[0], "." + name.substr(0, 198) + ".0123456789abcdef.tmp");
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{name});
}

TEST_F(SaveTextFileTest, ANameThatCannotBeLookedAtIsNotTakenForAUsedOne) {
  answer_ = dir_ / "a.json";
  // Every temporary name past the system's limit: the lookup fails, it does not find a file.
  suffixes_.assign(8, std::string(300, 'x'));
  const auto r = call({{"suggestedName", "a.json"}, {"text", "t"}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, store::systemText(ENAMETOOLONG));
  EXPECT_TRUE(entriesOf(dir_.path()).empty());
}

TEST_F(SaveTextFileTest, RefusesWhatIsNotAFilePath) {
  // One path is not absolute; the other is absolute but ends in "..", which names a folder and not
  // a file.
  for (const fs::path& bad : {fs::path("relative.json"), dir_ / ".."}) {
    answer_ = bad;
    const auto r = call({{"suggestedName", "a.json"}, {"text", "t"}});
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_EQ(r.error, kNotLocalFile);
  }
}

// The pattern keeps the case of the extension. A leading dot alone starts no extension, a "*"
// inside would act as a wildcard in the filter, and the eleven letters of the last case are too
// many; each of these gives an empty pattern.
TEST(ExtensionPattern, ShortPlainExtensionsOnly) {
  EXPECT_EQ(extensionPattern("卡维尔备份.json"), "*.json");
  EXPECT_EQ(extensionPattern("hunt.PNG"), "*.PNG");
  EXPECT_EQ(extensionPattern("noext"), "");
  EXPECT_EQ(extensionPattern(".json"), "");
  EXPECT_EQ(extensionPattern("a.j*n"), "");
  EXPECT_EQ(extensionPattern("a.abcdefghijk"), "");
}

}  // namespace
}  // namespace carvelle::commands
