/*
 * Tests the page store, a key-value database on SQLite, first directly and then through the
 * commands that pages call. A batch of changes is applied whole or not at all, and each committed
 * batch raises one sequence number, which splices and windows rely on to tell which state they
 * have. The first tests cover batches, limits, damaged and read-only files, splices and the
 * one-time migration. The command tests run over fake windows and check argument errors, the
 * events sent to other windows and long texts passed beside the JSON. The last tests cover events
 * that the pages send each other.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "commands/page_store_commands.h"
#include "fake_windows.h"
#include "store/page_store.h"
#include "store/sqlite.h"
#include "test_support.h"

namespace carvelle {
namespace {

namespace fs = std::filesystem;
using commands::CallContext;
using commands::Json;
using store::Durability;
using store::PageStore;
using store::PageStoreChange;
using store::PageStoreError;
using testing::TempDir;

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. A failed open
// is therefore reported with its text, but the caller still gets a null pointer.
std::unique_ptr<PageStore> openStore(const fs::path& file, store::PageStoreLimits limits = {}) {
  PageStoreError error;
  auto db = PageStore::open(file, Durability::Full, error, limits);
  EXPECT_TRUE(db) << error.text;
  return db;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs contentOf(PageStore& db) { return db.load().entries; }

TEST(PageStore, BatchesSetAndRemoveKeysUnderOneRisingSequence) {
  TempDir dir;
  auto db = openStore(dir / "Carvelle" / "store.db");
  PageStoreError error;
  EXPECT_EQ(db->load().sequence, 0);
  EXPECT_EQ(db->apply({{"b", "2"}, {"a", "1"}, {"c", "3"}}, error), 1);
  // The whole batch takes one number, whatever its length, and removing a key that does not exist
  // is no error.
  EXPECT_EQ(db->apply({{"a", std::nullopt}, {"b", "二"}, {"missing", std::nullopt}}, error), 2);
  // The last change of a key inside one batch wins.
  EXPECT_EQ(db->apply({{"c", "x"}, {"c", "y"}}, error), 3);
  EXPECT_EQ(contentOf(*db), (Pairs{{"b", "二"}, {"c", "y"}}));

  // Everything survives closing and opening again, with the sequence.
  db.reset();
  db = openStore(dir / "Carvelle" / "store.db");
  const auto snapshot = db->load();
  EXPECT_EQ(snapshot.entries, (Pairs{{"b", "二"}, {"c", "y"}}));
  EXPECT_EQ(snapshot.sequence, 3);
  EXPECT_FALSE(snapshot.migrated);
}

TEST(PageStore, IsCreatedPrivateToTheUser) {
  TempDir dir;
  auto db = openStore(dir / "Carvelle" / "store.db");
  PageStoreError error;
  // A write makes sure that the -wal file exists. db has to stay open during the checks, since
  // SQLite deletes that file when the last connection closes cleanly.
  db->apply({{"k", "v"}}, error);
  EXPECT_EQ(testing::modeOf(dir / "Carvelle"), 0700u);
  for (const char* name : {"store.db", "store.db-wal"}) EXPECT_EQ(testing::modeOf(dir / "Carvelle" / name), 0600u) << name;
}

TEST(PageStore, AFailureMidBatchLeavesTheOldState) {
  TempDir dir;
  auto db = openStore(dir / "store.db");
  PageStoreError error;
  ASSERT_TRUE(db->apply({{"a", "old"}, {"b", "old"}}, error));

  // An error thrown by the disk layer between the second and third change.
  db->beforeChange = [](std::size_t index) {
    if (index == 2) throw store::sqlite::Error(SQLITE_IOERR, "disk I/O error");
  };
  EXPECT_FALSE(db->apply({{"a", "new"}, {"b", std::nullopt}, {"c", "new"}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::Io);
  db->beforeChange = nullptr;
  EXPECT_EQ(contentOf(*db), (Pairs{{"a", "old"}, {"b", "old"}}));
  EXPECT_EQ(db->load().sequence, 1);

  // A full disk half-way through a batch: the database cannot grow further.
  sqlite3_exec(db->connectionForTesting(), "PRAGMA max_page_count = 8", nullptr, nullptr, nullptr);
  // Two of these need 128 KiB, more than the capped database can take. The small change to a comes
  // before them and has to be undone as well.
  const std::string big(64 * 1024, 'x');
  EXPECT_FALSE(db->apply({{"a", "newer"}, {"big1", big}, {"big2", big}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::Full);
  EXPECT_EQ(error.text, "磁盘空间不足，这次的修改没有保存");
  EXPECT_EQ(contentOf(*db), (Pairs{{"a", "old"}, {"b", "old"}}));
  // The store keeps working once there is room again.
  sqlite3_exec(db->connectionForTesting(), "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);
  // The answer is 2 after two failed batches: a failed batch uses up no sequence number.
  EXPECT_EQ(db->apply({{"a", "newer"}}, error), 2);
}

TEST(PageStore, RefusesValuesAndTotalsAboveTheLimits) {
  TempDir dir;
  // Small limits make both kinds of refusal reachable with short strings: one for a single value,
  // one for the sum of everything stored.
  auto db = openStore(dir / "store.db", {.valueBytes = 100, .totalBytes = 250});
  PageStoreError error;
  ASSERT_TRUE(db->apply({{"a", std::string(90, 'a')}}, error));

  // A value of 100 bytes under a one-byte key is already refused at the limit of 100, and the
  // harmless change to b is dropped with it.
  EXPECT_FALSE(db->apply({{"b", "ok"}, {"c", std::string(100, 'c')}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::TooLarge);
  // Each value fits, but with a still stored the values add up to 270 bytes, above 250.
  EXPECT_FALSE(db->apply({{"b", std::string(90, 'b')}, {"c", std::string(90, 'c')}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::TooLarge);
  EXPECT_NE(error.text.find("本机数据库已满"), std::string::npos);
  EXPECT_EQ(contentOf(*db), (Pairs{{"a", std::string(90, 'a')}}));

  // Replacing or removing frees what the old value took.
  EXPECT_TRUE(db->apply({{"a", std::nullopt}, {"b", std::string(90, 'b')}, {"c", std::string(90, 'c')}}, error));
  const auto size = db->size();
  EXPECT_EQ(size.entries, 2);
  EXPECT_EQ(size.keyBytes, 2);
  EXPECT_EQ(size.valueBytes, 180);
  // Only the two successful batches were counted.
  EXPECT_EQ(size.sequence, 2);
  EXPECT_GT(size.fileBytes, 0);
}

TEST(PageStore, AFileThatIsNotADatabaseIsKeptAsideAndNeverOverwritten) {
  TempDir dir;
  const std::string garbage = "this is not a database, it is the user's file\n" + std::string(5000, 'z');
  testing::writeText(dir / "store.db", garbage);
  PageStoreError error;
  EXPECT_FALSE(PageStore::open(dir / "store.db", Durability::Full, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::NotADatabase);
  EXPECT_NE(error.text.find("已原样另存为 store.db.damaged-"), std::string::npos) << error.text;

  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("store.db.damaged-")) kept.push_back(entry.path());
  // Exactly one copy: the damaged file is moved aside once, with every byte kept, and its old name
  // is free afterwards.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(testing::readText(kept[0]), garbage);
  EXPECT_FALSE(fs::exists(dir / "store.db"));
}

TEST(PageStore, CountsUtf16UnitsInUtf8Text) {
  // "a" 1 byte, "é" 2, "字" 3, "😀" 4 bytes and two units; then plain ASCII for the fast path.
  const std::string text = std::string("a\xc3\xa9\xe5\xad\x97\xf0\x9f\x98\x80") + "0123456789abcdef";
  // The first four characters take 10 bytes but 5 units, since the emoji is a surrogate pair; with
  // 16 ASCII characters that makes 26 bytes and 21 units. Counting 17 units from the end gives the
  // 16 ASCII ones plus half the pair, so there is no answer; 18 gives 16 + 4 = 20 bytes. More
  // units than the text has, as with 22, give no answer either.
  const struct {
    std::uint64_t units;
    std::optional<std::size_t> leading, trailing;
  } cases[] = {
      {0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {3, 6, 3}, {4, std::nullopt, 4},  // 4 leading units end inside the pair
      {5, 10, 5}, {16, 21, 16}, {17, 22, std::nullopt}, {18, 23, 20}, {21, 26, 26}, {22, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::bytesOfLeadingUnits(text, c.units), c.leading) << "leading " << c.units;
    EXPECT_EQ(store::bytesOfTrailingUnits(text, c.units), c.trailing) << "trailing " << c.units;
  }
}

TEST(PageStore, SplicesAValueOnlyOverTheBaseItWasMadeFrom) {
  TempDir dir;
  auto db = openStore(dir / "store.db");
  PageStoreError error;
  ASSERT_EQ(db->apply({{"cards", "[{\"name\":\"皮卡丘\"}]"}}, error), 1);
  // Keep `[{"name":"` (10 units) and `"}]` (3 units), put 伊布 between.
  store::PageStoreSplice edit{1, 10, 3, "伊布"};
  ASSERT_EQ(db->apply({{"cards", std::nullopt, edit}}, error), 2) << error.text;
  EXPECT_EQ(db->valueOf("cards"), "[{\"name\":\"伊布\"}]");
  // load also gives one sequence per entry, that of the last batch which changed the key. A splice
  // has to name it as its base.
  EXPECT_EQ(db->load().sequences, (std::vector<std::int64_t>{2}));

  // The same edit again: its base (sequence 1) is gone, nothing changes.
  EXPECT_FALSE(db->apply({{"other", "x"}, {"cards", std::nullopt, edit}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::StaleBase);
  EXPECT_EQ(error.text, store::kStaleBaseText);
  EXPECT_EQ(db->valueOf("other"), std::nullopt);
  // Lengths that do not fit the stored value, or a missing key, are stale too.
  for (const auto& bad : {store::PageStoreSplice{2, 14, 3, "x"}, store::PageStoreSplice{2, 1, 100, "x"}})
    EXPECT_FALSE(db->apply({{"cards", std::nullopt, bad}}, error));
  // A key that does not exist has no base, so even a splice that keeps nothing of the old value is
  // refused.
  EXPECT_FALSE(db->apply({{"missing", std::nullopt, store::PageStoreSplice{2, 0, 0, "x"}}}, error));
  // Both splices in the loop named the right base, 2, but asked to keep 17 and 101 units of the 15
  // now stored.
  EXPECT_EQ(db->valueOf("cards"), "[{\"name\":\"伊布\"}]");
}

TEST(PageStore, MigrationReplacesEverythingOnceAndIsThenRefused) {
  TempDir dir;
  auto db = openStore(dir / "store.db");
  PageStoreError error;
  // A copy from an earlier attempt that was never confirmed.
  ASSERT_TRUE(db->apply({{"stale", "1"}}, error));
  // Replaces the whole content: the "stale" key is gone, not merged with the new entries.
  EXPECT_TRUE(db->replaceForMigration({{"x", "1"}, {"y", "2"}}, error));
  EXPECT_EQ(contentOf(*db), (Pairs{{"x", "1"}, {"y", "2"}}));
  // Replacing does not mark the store as migrated. Until markMigrated is called, a migration that
  // was cut short can start over with a full set of entries.
  EXPECT_FALSE(db->load().migrated);
  ASSERT_TRUE(db->markMigrated(error));
  EXPECT_TRUE(db->load().migrated);
  // After the mark the content may hold newer changes than the migration source, so another
  // replacement is refused and nothing is touched.
  EXPECT_FALSE(db->replaceForMigration({{"z", "3"}}, error));
  EXPECT_EQ(error.kind, PageStoreError::Kind::Refused);
  EXPECT_EQ(contentOf(*db), (Pairs{{"x", "1"}, {"y", "2"}}));
}

// Root ignores permissions, so the read-only case runs as an unprivileged user.
template <typename Body>
void runAsUnprivileged(const fs::path& folder, Body body) {
  // An ordinary user is already bound by the permissions, so the body runs in this process.
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  // The unprivileged user has to own the files; otherwise the body would fail for lack of
  // ownership and not because of the modes under test.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  // The user is changed in a child process because a process that gives up root this way cannot
  // take it back, and the parent still needs it for the tests that follow.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: after setuid the process no longer has the right to change it. Exit
    // code 3 tells this failure from a failed expectation, which gives 1.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    // Failures recorded here exist only in the child's memory, so the exit code carries them to
    // the parent. _exit skips destructors, and so the child does not delete the temporary folder
    // the parent is still using.
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit code to read, so that case is caught first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed";
}

TEST(PageStore, AReadOnlyFolderAnswersAClearErrorAndKeepsTheDatabase) {
  TempDir dir;
  const fs::path folder = dir / "Carvelle";
  {
    // The inner block closes the database before the modes change and its side files are removed.
    auto db = openStore(folder / "store.db");
    PageStoreError error;
    ASSERT_TRUE(db->apply({{"a", "kept"}}, error));
  }
  // A fresh folder that cannot be written: nothing can be created there.
  fs::create_directories(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0500);
  ::chmod(folder.c_str(), 0500);
  ::chmod((folder / "store.db").c_str(), 0400);
  ::unlink((folder / "store.db-wal").c_str());
  ::unlink((folder / "store.db-shm").c_str());
  runAsUnprivileged(dir.path(), [&] {
    PageStoreError error;
    EXPECT_FALSE(PageStore::open(dir / "locked" / "store.db", Durability::Full, error));
    // The two failures share the kind ReadOnly but not the text: here nothing could be created,
    // while below an existing database could not be opened.
    EXPECT_EQ(error.kind, PageStoreError::Kind::ReadOnly) << error.text;
    EXPECT_EQ(error.text.rfind("本机数据库无法创建：", 0), 0u) << error.text;

    EXPECT_FALSE(PageStore::open(folder / "store.db", Durability::Full, error));
    EXPECT_EQ(error.kind, PageStoreError::Kind::ReadOnly) << error.text;
    EXPECT_EQ(error.text, "本机数据库无法打开：它或它所在的文件夹不能写入");
  });
  ::chmod(folder.c_str(), 0700);
  ::chmod((folder / "store.db").c_str(), 0600);
  // Opened again with the modes restored, which shows that the refused open left the content
  // alone.
  auto db = openStore(folder / "store.db");
  EXPECT_EQ(contentOf(*db), (Pairs{{"a", "kept"}}));
}

// ---- commands ---------------------------------------------------------------

// [[key, value], …] as the pages send it (braces alone would make an object).
Json rows(std::initializer_list<std::pair<Json, Json>> items) {
  Json list = Json::array();
  // A null value stands for removing the key.
  for (const auto& [key, value] : items) list.push_back(Json::array({key, value}));
  return list;
}

struct CommandsFixture {
  TempDir dir;
  // The service only gets a folder here. The database is opened by the first command that needs
  // it, so a test can still put a file in its place after the fixture is built.
  commands::PageStoreService service{{dir.path() / "Carvelle", Durability::Full, {}}};
  commands::Dispatcher dispatcher;
  testing::FakeWindows windows;
  CommandsFixture() {
    dispatcher.add(service.commands());
    dispatcher.add(commands::appEventCommands());
    windows.add("main");
    windows.add("ball");
  }
  // from is the label of the calling window, which the commands use as the source of an event.
  // texts stays null for a call without side texts.
  commands::CommandResult call(const char* name, const Json& args, const char* from = "main",
                               const std::vector<std::string>* texts = nullptr) {
    CallContext context{windows.find(from), &windows, texts};
    return dispatcher.dispatch(name, args, context);
  }
};

TEST(PageStoreCommands, RefuseMalformedArgumentsWithShortTexts) {
  CommandsFixture f;
  // Items are numbered from 1 in the messages. A number as a value is an index into side texts, so
  // {"a", 1} is refused here, where the call brings none. The long target shows that the label is
  // cut to 32 characters.
  const struct {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"page_store_apply", Json::object(), "缺少参数 changes"},
      {"page_store_apply", {{"changes", "a=1"}}, "参数 changes 应为数组"},
      {"page_store_apply", {{"changes", Json::array({Json::array({"a", "1"}), Json::array({"b"})})}}, "参数 changes 的第 2 项不对"},
      {"page_store_apply", {{"changes", rows({{"a", 1}})}}, "参数 changes 的第 1 项不对"},
      {"page_store_apply", {{"changes", rows({{1, "1"}})}}, "参数 changes 的第 1 项不对"},
      {"page_store_migrate", {{"entries", rows({{"a", nullptr}})}}, "参数 entries 的第 1 项不对"},
      {"app_event_emit", Json::object(), "缺少参数 event"},
      {"app_event_emit", {{"event", "page-store-changed"}}, "事件名不对：page-store-changed"},
      {"app_event_emit", {{"event", "carvelle-ball:state"}, {"target", std::string(100, 'w')}},
       "找不到窗口：wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww…"},
  };
  for (const auto& c : cases) {
    const auto result = f.call(c.command, c.args);
    EXPECT_FALSE(result.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(result.error, c.error) << c.command << " " << c.args.dump();
  }
  // Nothing was stored by any of them.
  EXPECT_EQ(f.call("page_store_load", nullptr).value["sequence"], 0);
}

TEST(PageStoreCommands, ACommittedBatchReachesEveryOtherWindow) {
  CommandsFixture f;
  const auto applied = f.call("page_store_apply", {{"changes", rows({{"k", "值"}, {"gone", nullptr}})}}, "ball");
  ASSERT_TRUE(applied.ok) << applied.error;
  EXPECT_EQ(applied.value, (Json{{"sequence", 1}}));
  // Of the two windows only main is told; ball made the change and already has it. The payload
  // names the source and repeats the changes, with null for the removed key.
  ASSERT_EQ(f.windows.events.size(), 1u);
  EXPECT_EQ(f.windows.events[0].label, "main");
  EXPECT_EQ(f.windows.events[0].event, "page-store-changed");
  EXPECT_EQ(Json::parse(f.windows.events[0].payload),
            (Json{{"sequence", 1}, {"source", "ball"}, {"changes", rows({{"k", "值"}, {"gone", nullptr}})}}));

  // Asked to, the writer hears of its own batch too.
  f.windows.events.clear();
  ASSERT_TRUE(f.call("page_store_apply", {{"changes", rows({{"k", "again"}})}, {"echo", true}}, "ball").ok);
  // Two events now, one for each window, the writer included.
  EXPECT_EQ(f.windows.events.size(), 2u);

  // A refused batch tells nobody.
  f.windows.events.clear();
  // 33 MiB is above the limit of 32 MiB for one value.
  EXPECT_FALSE(f.call("page_store_apply", {{"changes", rows({{"k", std::string(33u << 20, 'x')}})}}).ok);
  EXPECT_TRUE(f.windows.events.empty());

  const auto loaded = f.call("page_store_load", nullptr);
  // The refused batch took no number, so the sequence is 2, and "gone" was never stored.
  EXPECT_EQ(loaded.value, (Json{{"entries", rows({{"k", "again"}})}, {"sequence", 2}, {"migrated", false}}));
}

TEST(PageStoreCommands, TakeAndGiveLongTextsBesideTheJson) {
  CommandsFixture f;
  // The length is given because a plain literal would end at the NUL; "with", the NUL and "nul"
  // make 8 bytes.
  const std::vector<std::string> sent{std::string("with\0nul", 8), "卡片"};
  // Indexes and inline text can be mixed in one batch: a takes the second text, b the first, and c
  // brings its own.
  const auto applied = f.call("page_store_apply", {{"changes", rows({{"a", 1}, {"b", 0}, {"c", "inline"}})}}, "main", &sent);
  ASSERT_TRUE(applied.ok) << applied.error;
  // An index past the texts, or an index in a call without texts, is refused.
  EXPECT_EQ(f.call("page_store_apply", {{"changes", rows({{"a", 2}})}}, "main", &sent).error, "参数 changes 的第 1 项不对");
  EXPECT_EQ(f.call("page_store_apply", {{"changes", rows({{"a", 0}})}}).error, "参数 changes 的第 1 项不对");

  // Empty but not null: that alone asks for the answer in texts. entries then holds only the
  // count, and keys and values follow each other in texts.
  const std::vector<std::string> none;
  const auto loaded = f.call("page_store_load", nullptr, "main", &none);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, (Json{{"entries", 3}, {"sequence", 1}, {"sequences", {1, 1, 1}}, {"migrated", false}}));
  EXPECT_EQ(loaded.texts, (std::vector<std::string>{"a", "卡片", "b", std::string("with\0nul", 8), "c", "inline"}));
  // The other windows get the values themselves.
  EXPECT_EQ(Json::parse(f.windows.events[0].payload)["changes"][1][1], std::string("with\0nul", 8));

  // A splice of "卡片" (the base of key a, sequence 1): the other windows get the whole new value.
  const std::vector<std::string> middle{"牌"};
  // Keeps one unit, 卡, and nothing at the end, then adds text 0, 牌: 卡片 becomes 卡牌. The event
  // carries the finished value, so the other windows need no base of their own.
  const auto spliced = f.call("page_store_apply",
      {{"changes", rows({{"a", {{"base", 1}, {"prefix", 1}, {"suffix", 0}, {"text", 0}}}})}}, "main", &middle);
  ASSERT_TRUE(spliced.ok) << spliced.error;
  EXPECT_EQ(Json::parse(f.windows.events.back().payload)["changes"][0][1], "卡牌");
  // The same splice again: a is now at sequence 2, so base 1 no longer matches.
  const auto stale = f.call("page_store_apply",
      {{"changes", rows({{"a", {{"base", 1}, {"prefix", 1}, {"suffix", 0}, {"text", 0}}}})}}, "main", &middle);
  EXPECT_EQ(stale.error, store::kStaleBaseText);
  // The first lacks suffix and text, the second has a negative base. Both are malformed and get
  // the argument error, not the stale-base text.
  for (const Json& bad : {Json{{"base", 1}, {"prefix", 1}}, Json{{"base", -1}, {"prefix", 0}, {"suffix", 0}, {"text", "x"}}})
    EXPECT_EQ(f.call("page_store_apply", {{"changes", rows({{"a", bad}})}}).error, "参数 changes 的第 1 项不对");
  // Only a moved on to sequence 2; the refused calls left the others at 1.
  EXPECT_EQ(f.call("page_store_load", nullptr, "main", &none).value["sequences"], (Json{2, 1, 1}));
}

TEST(PageStoreCommands, MigrateThenFinishAndReportTheSize) {
  CommandsFixture f;
  ASSERT_TRUE(f.call("page_store_migrate", {{"entries", rows({{"a", "1"}, {"b", "22"}})}}).ok);
  ASSERT_TRUE(f.call("page_store_finish_migration", nullptr).ok);
  EXPECT_EQ(f.call("page_store_load", nullptr).value["migrated"], true);
  // An empty list is refused like any other after the finish, since it would wipe the store.
  const auto again = f.call("page_store_migrate", {{"entries", Json::array()}});
  EXPECT_EQ(again.error, "本机数据库已经迁移过，不能再次迁移");
  const auto size = f.call("page_store_size", nullptr).value;
  EXPECT_EQ(size["entries"], 2);
  // "1" and "22" make three bytes; keys are not part of this number.
  EXPECT_EQ(size["valueBytes"], 3);
  EXPECT_EQ(size["limitBytes"], 256u << 20);
  EXPECT_EQ(size["valueLimitBytes"], 32u << 20);
  EXPECT_EQ(size["path"], (f.dir / "Carvelle" / "store.db").string());
}

TEST(PageStoreCommands, AFailedOpenStaysFailedForTheProcess) {
  CommandsFixture f;
  // Written after the fixture was built and before the first command, so the first load is the one
  // that meets the damaged file.
  testing::writeText(f.dir / "Carvelle" / "store.db", "not a database at all, but somebody's notes");
  const auto first = f.call("page_store_load", nullptr);
  EXPECT_FALSE(first.ok);
  EXPECT_NE(first.error.find("已原样另存为"), std::string::npos);
  // The damaged file is out of the way, yet no window gets a new empty store now.
  const auto second = f.call("page_store_apply", {{"changes", rows({{"a", "1"}})}});
  // The second call repeats the first error and does not try again. A new attempt would find the
  // name free and create an empty store, and the pages would take it for the user's data.
  EXPECT_EQ(second.error, first.error);
  EXPECT_FALSE(fs::exists(f.dir / "Carvelle" / "store.db"));
}

TEST(AppEvents, GoToEveryWindowOrToTheNamedOneWithTheirSource) {
  CommandsFixture f;
  ASSERT_TRUE(f.call("app_event_emit", {{"event", "carvelle-ball:ready"}, {"payload", {{"n", 1}}}}, "ball").ok);
  // Without a target the event goes to every window, the sender included, so both windows get it.
  ASSERT_EQ(f.windows.events.size(), 2u);
  for (const auto& delivered : f.windows.events) {
    EXPECT_EQ(delivered.event, "carvelle-ball:ready");
    EXPECT_EQ(Json::parse(delivered.payload), (Json{{"source", "ball"}, {"payload", {{"n", 1}}}}));
  }
  f.windows.events.clear();
  ASSERT_TRUE(f.call("app_event_emit", {{"event", "carvelle-ball:state"}, {"target", "ball"}}).ok);
  ASSERT_EQ(f.windows.events.size(), 1u);
  EXPECT_EQ(f.windows.events[0].label, "ball");
  // A missing payload arrives as null, so the receiver always finds the same two fields.
  EXPECT_EQ(Json::parse(f.windows.events[0].payload), (Json{{"source", "main"}, {"payload", nullptr}}));
}

// A name needs the prefix "carvelle-" with something after it, which keeps pages from sending the
// host's own events such as page-store-changed. Spaces, quotes and characters outside ASCII are
// refused.
TEST(AppEvents, NamesAreOursAndPrintable) {
  for (const char* ok : {"carvelle-ball:ready", "carvelle-ball:panel.open", "carvelle-x_y-1"})
    EXPECT_TRUE(commands::isAppEventName(ok)) << ok;
  for (const char* bad : {"", "carvelle-", "close-requested", "page-store-changed", "global-shortcut",
                          "carvelle-ball ready", "carvelle-\xe4\xbd\xa0", "carvelle-a\"b"})
    EXPECT_FALSE(commands::isAppEventName(bad)) << bad;
  // 9 + 120 = 129 bytes is too long, although each character is allowed.
  EXPECT_FALSE(commands::isAppEventName("carvelle-" + std::string(120, 'a')));
}

}  // namespace
}  // namespace carvelle
