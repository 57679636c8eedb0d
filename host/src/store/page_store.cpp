#include "store/page_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <ctime>
#include <iostream>

#include "store/atomic_file.h"
#include "store/sqlite.h"
#include "store/sys_error.h"

namespace carvelle::store {
namespace fs = std::filesystem;
using Kind = PageStoreError::Kind;

namespace {

constexpr int kSchemaVersion = 1;

// Run at each open, so every statement must tolerate an existing database: IF NOT EXISTS keeps the
// tables, and OR IGNORE keeps the sequence and migrated values already there.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS entries (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL,
  size INTEGER NOT NULL,
  seq INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS meta (
  name TEXT PRIMARY KEY NOT NULL,
  value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT OR IGNORE INTO meta (name, value) VALUES ('sequence', 0), ('migrated', 0);
)SQL";

PageStoreError errorOf(Kind kind, std::string text) { return {kind, std::move(text)}; }

// What the pages show for a failed SQLite operation.
PageStoreError errorFrom(const sqlite::Error& e) {
  switch (e.code()) {
    case SQLITE_FULL:
      return errorOf(Kind::Full, "磁盘空间不足，这次的修改没有保存");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return errorOf(Kind::ReadOnly, "本机数据库所在的文件夹不能写入，这次的修改没有保存");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return errorOf(Kind::NotADatabase, "本机数据库文件已损坏");
    default:
      return errorOf(Kind::Io, std::string("本机数据库读写失败：") + e.what());
  }
}

std::string timeSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves a file that is not a database (and its log) out of the way, under a
// name no later start reuses. Answers the kept name, empty when it failed.
std::string keepAside(const fs::path& file) {
  // Two files set aside within the same second stay apart: the first gets the plain time suffix,
  // the next one "-2", then "-3".
  const std::string base = file.string() + ".damaged-" + timeSuffix();
  std::string kept = base;
  for (int n = 2; ::access(kept.c_str(), F_OK) == 0; ++n) kept = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), kept.c_str()) != 0) return {};
  // The log takes the kept name plus "-wal", the name SQLite looks for beside a database, so the
  // pair stays together. The -shm file is only an index over the log and can be rebuilt, so it is
  // dropped.
  const std::string wal = file.string() + "-wal";
  if (::access(wal.c_str(), F_OK) == 0) ::rename(wal.c_str(), (kept + "-wal").c_str());
  ::unlink((file.string() + "-shm").c_str());
  return fs::path(kept).filename().string();
}

// The database file exists, private to this user, before SQLite opens it;
// SQLite gives its log files the same mode.
std::string preparePrivateFile(const fs::path& file) {
  if (auto error = createPrivateFolder(file.parent_path()); !error.empty()) return error;
  // Without O_EXCL an existing database is opened with its content intact, while O_NOFOLLOW
  // refuses a symbolic link at the name. The mode argument counts only on creation; an older file
  // at 0644 has group and other bits set and goes through the fchmod below.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return systemText(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && (st.st_mode & 0077) != 0) ::fchmod(fd, 0600);
  ::close(fd);
  return regular ? std::string() : systemText(EINVAL);
}

std::uint64_t sizeOf(std::string_view key, std::string_view value) { return key.size() + value.size(); }

// The top bit of each of eight bytes. ASCII bytes have it clear, so a zero AND proves eight
// one-byte characters, whatever the machine's byte order.
constexpr std::uint64_t kAsciiMask = 0x8080808080808080ull;

// Expects the first byte of a valid sequence: 0x41 gives 1, 0xC3 gives 2, 0xE5 gives 3 and 0xF0
// gives 4. A continuation byte is not detected here.
std::size_t utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// A file that cannot be examined counts as 0, which covers a log that does not exist yet.
std::int64_t fileSize(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace

// Take a text of "a", "é" and one emoji: 1 + 2 + 4 bytes, 1 + 1 + 2 units. Two units answer 3
// bytes and four answer 7; three would end inside the emoji's surrogate pair and answer nullopt.
// Zero units answer 0.
std::optional<std::size_t> bytesOfLeadingUnits(std::string_view text, std::uint64_t units) {
  std::size_t i = 0;
  std::uint64_t counted = 0;
  while (counted < units) {
    // Eight ASCII characters at a time: one unit each.
    if (units - counted >= 8 && i + 8 <= text.size()) {
      // Copied with memcpy because the position need not be aligned for a 64-bit read. A word
      // holding a non-ASCII byte falls through to the single-character step, and the next round
      // tries eight again.
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & kAsciiMask) == 0) {
        i += 8;
        counted += 8;
        continue;
      }
    }
    if (i >= text.size()) return std::nullopt;
    const std::size_t length = utf8Length(static_cast<unsigned char>(text[i]));
    // Code points that take four bytes in UTF-8 lie above U+FFFF and need two UTF-16 units;
    // shorter sequences need one.
    const std::uint64_t width = length == 4 ? 2 : 1;
    if (counted + width > units || i + length > text.size()) return std::nullopt;
    counted += width;
    i += length;
  }
  return i;
}

// Mirrors the leading count from the end. For the same "a", "é", emoji text, two units answer 4
// bytes, three answer 6, and one answers nullopt.
std::optional<std::size_t> bytesOfTrailingUnits(std::string_view text, std::uint64_t units) {
  std::size_t i = text.size();
  std::uint64_t counted = 0;
  while (counted < units) {
    if (units - counted >= 8 && i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i - 8, 8);
      if ((word & kAsciiMask) == 0) {
        i -= 8;
        counted += 8;
        continue;
      }
    }
    if (i == 0) return std::nullopt;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so the cut falls on a
    // character boundary.
    std::size_t start = i - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::uint64_t width = i - start == 4 ? 2 : 1;
    if (counted + width > units) return std::nullopt;
    counted += width;
    i = start;
  }
  return text.size() - i;
}

// Copies the write-ahead log into the database on a thread of its own, with
// its own connection, so that a commit pays only for appending its own pages
// to the log and syncing it. The copy never blocks a writer (a passive
// checkpoint) and is as safe to interrupt as any other checkpoint.
class PageStore::Checkpointer {
 public:
  explicit Checkpointer(const fs::path& file) : db_(file, false), thread_([this] { run(); }) {}
  ~Checkpointer() {
    {
      // The flag changes under the mutex so the worker cannot miss it between testing its
      // condition and going to sleep. A checkpoint already running is waited for by the join; a
      // request not yet started is dropped.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void request() {
    {
      std::lock_guard lock(mutex_);
      // A flag and not a queue: requests arriving before the worker wakes merge into one
      // checkpoint.
      wanted_ = true;
    }
    wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return wanted_ || stopping_; });
      if (stopping_) return;
      // Cleared before the copy starts, so a request made during it leads to another pass. The
      // mutex is released for the copy; otherwise request(), and with it a commit, would wait for
      // the disk.
      wanted_ = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  sqlite::Database db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
  // Must stay the last member: the thread starts in the initialiser list and at once uses the
  // connection, mutex, condition and flags declared above it.
  std::thread thread_;
};

// A checkpoint is asked for once the log has grown past this.
constexpr std::int64_t kCheckpointAfterBytes = 4 << 20;

std::unique_ptr<PageStore> PageStore::open(const fs::path& file, Durability durability, PageStoreError& error,
                                           PageStoreLimits limits) {
  error = {};
  if (auto failed = preparePrivateFile(file); !failed.empty()) {
    error = errorOf(Kind::ReadOnly, "本机数据库无法创建：" + failed);
    return nullptr;
  }
  try {
    auto db = std::make_unique<sqlite::Database>(file, false);
    db->exec("PRAGMA busy_timeout = 2000");
    // Reading the schema is the first thing that touches the file's content.
    db->exec("PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs the log at each commit. NORMAL leaves that to checkpoints, so a power
    // cut may lose the latest commits but does not corrupt the database.
    db->exec(durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    db->exec(kSchema);
    db->exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    // The log is copied into the database by the checkpointer, not by the
    // commit that happens to cross the threshold; it is cut back to 64 MiB.
    db->exec("PRAGMA wal_autocheckpoint = 0");
    db->exec("PRAGMA journal_size_limit = 67108864");
    auto store = std::unique_ptr<PageStore>(new PageStore(file, std::move(db), limits));
    try {
      store->checkpointer_ = std::make_unique<Checkpointer>(file);
    } catch (const sqlite::Error& e) {
      // Without it the log is copied when the store closes.
      std::cerr << "[store] 无法启动日志整理：" << e.what() << "\n";
      // Hands checkpoints back to the committing connection, at 1000 log pages. checkpointer_
      // stays null, which apply() tests before asking for one.
      store->db_->exec("PRAGMA wal_autocheckpoint = 1000");
    }
    // Seeds the running total that apply() maintains. SUM over an empty table is NULL, hence the
    // COALESCE.
    auto total = store->db_->prepare("SELECT COALESCE(SUM(size), 0) FROM entries");
    if (total.step()) store->totalBytes_ = total.columnInt(0);
    return store;
  } catch (const sqlite::Error& e) {
    error = errorFrom(e);
    // The general text speaks of a change that was not saved, which does not fit a failed open.
    if (error.kind == Kind::ReadOnly) error.text = "本机数据库无法打开：它或它所在的文件夹不能写入";
    if (error.kind == Kind::NotADatabase) {
      // The connection was a local of the try block and is already closed here, so the file is
      // renamed with no handle of this call on it.
      const std::string kept = keepAside(file);
      std::cerr << "[store] 本机数据库不是有效的数据库文件，已另存为 " << (kept.empty() ? "（另存失败）" : kept) << "\n";
      error.text = kept.empty() ? "本机数据库文件已损坏，而且无法另存，请手动移走 " + file.filename().string()
                                : "本机数据库文件已损坏，已原样另存为 " + kept + "，下次启动会新建数据库";
    }
    return nullptr;
  }
}

PageStore::PageStore(fs::path file, std::unique_ptr<sqlite::Database> db, PageStoreLimits limits)
    : file_(std::move(file)), db_(std::move(db)), limits_(limits) {}

// Defined here, where Checkpointer and Database are complete types. Members go in reverse order:
// the checkpointer thread is joined first, then the store's own connection closes.
PageStore::~PageStore() = default;

sqlite3* PageStore::connectionForTesting() const { return db_->handle(); }

std::int64_t PageStore::readMeta(const char* name) {
  auto statement = db_->prepare("SELECT value FROM meta WHERE name = ?1");
  statement.bind(1, std::string_view(name));
  return statement.step() ? statement.columnInt(0) : 0;
}

void PageStore::writeMeta(const char* name, std::int64_t value) {
  auto statement = db_->prepare("INSERT INTO meta (name, value) VALUES (?1, ?2) "
                                "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
  statement.bind(1, std::string_view(name)).bind(2, value);
  statement.step();
}

// Answers 0 for an unknown key, so apply() can subtract it without asking whether the row exists.
std::int64_t PageStore::storedSize(std::string_view key) {
  auto statement = db_->prepare("SELECT size FROM entries WHERE key = ?1");
  statement.bind(1, key);
  return statement.step() ? statement.columnInt(0) : 0;
}

PageStore::Snapshot PageStore::load() {
  Snapshot snapshot;
  auto rows = db_->prepare("SELECT key, value, seq FROM entries ORDER BY key");
  while (rows.step()) {
    // entries and sequences run in parallel: sequences[i] belongs to entries[i] and is the value a
    // splice of that key must give as baseSequence.
    snapshot.entries.emplace_back(rows.columnText(0), rows.columnText(1));
    snapshot.sequences.push_back(rows.columnInt(2));
  }
  snapshot.sequence = readMeta("sequence");
  snapshot.migrated = readMeta("migrated") != 0;
  return snapshot;
}

std::optional<std::int64_t> PageStore::apply(const std::vector<PageStoreChange>& changes, PageStoreError& error) {
  error = {};
  const auto tooLarge = [&] {
    error = errorOf(Kind::TooLarge, "单条数据超过 " + std::to_string(limits_.valueBytes >> 20) + " MiB，没有保存");
    return std::nullopt;
  };
  for (const auto& change : changes) {
    // A first check before the transaction opens. For a splice just the middle is known, a lower
    // bound, so the finished value is measured again in the loop.
    const std::uint64_t known = change.value ? change.value->size() : change.splice ? change.splice->middle.size() : 0;
    if (sizeOf(change.key, std::string_view()) + known > limits_.valueBytes) return tooLarge();
  }
  try {
    sqlite::Transaction transaction(*db_);
    auto upsert = db_->prepare(
        "INSERT INTO entries (key, value, size, seq) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value, size = excluded.size, seq = excluded.seq");
    auto erase = db_->prepare("DELETE FROM entries WHERE key = ?1");
    auto stored = db_->prepare("SELECT value, seq FROM entries WHERE key = ?1");
    // One number serves the whole batch: with 41 stored, every row written here gets 42, and meta
    // moves to 42 in the same transaction.
    const std::int64_t sequence = readMeta("sequence") + 1;
    std::int64_t total = totalBytes_;
    // Lives outside the loop because `value` may view it until the upsert has stepped; the next
    // splice then reuses its buffer.
    std::string spliced;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (beforeChange) beforeChange(i);
      const auto& change = changes[i];
      // Read inside the transaction, so a key appearing twice is charged once. Replacing a 10-byte
      // entry with 25 bytes takes a total of 100 to 90, then 115.
      total -= storedSize(change.key);
      std::optional<std::string_view> value = change.value;
      if (change.splice) {
        if (!spliceStored(stored, change, spliced, error)) return std::nullopt;
        value = spliced;
      }
      if (value) {
        const auto size = static_cast<std::int64_t>(sizeOf(change.key, *value));
        if (static_cast<std::uint64_t>(size) > limits_.valueBytes) return tooLarge();
        upsert.bind(1, change.key).bind(2, *value).bind(3, size).bind(4, sequence);
        upsert.step();
        upsert.reset();
        total += size;
      } else {
        erase.bind(1, change.key);
        erase.step();
        erase.reset();
      }
    }
    // Checked after the last change, so room freed anywhere in the batch counts for the values it
    // adds, whatever their order.
    if (total > static_cast<std::int64_t>(limits_.totalBytes)) {
      error = errorOf(Kind::TooLarge, "本机数据库已满（上限 " + std::to_string(limits_.totalBytes >> 20) +
                                          " MiB），这次的修改没有保存，请先清理不要的记录");
      return std::nullopt;
    }
    writeMeta("sequence", sequence);
    transaction.commit();
    // Follows the commit, so a batch that fails leaves the total matching the table.
    totalBytes_ = total;
    if (checkpointer_ && fileSize(file_.string() + "-wal") > kCheckpointAfterBytes) checkpointer_->request();
    return sequence;
  } catch (const sqlite::Error& e) {
    error = errorFrom(e);
    return std::nullopt;
  } catch (const std::exception& e) {
    error = errorOf(Kind::Io, std::string("本机数据库读写失败：") + e.what());
    return std::nullopt;
  }
}

bool PageStore::spliceStored(sqlite::Statement& stored, const PageStoreChange& change, std::string& out,
                             PageStoreError& error) {
  const auto& splice = *change.splice;
  stored.bind(1, change.key);
  // The row's sequence must match the base exactly. A second splice of one key in a batch that
  // names the same base fails, since the first has already moved the row's sequence.
  const bool found = stored.step() && stored.columnInt(1) == splice.baseSequence;
  const std::string_view old = found ? stored.columnText(0) : std::string_view();
  const auto head = found ? bytesOfLeadingUnits(old, splice.prefixUnits) : std::nullopt;
  const auto tail = found ? bytesOfTrailingUnits(old, splice.suffixUnits) : std::nullopt;
  // Head and tail may meet but not overlap: on an 11-byte ASCII value, 6 and 5 units fit, while 6
  // and 6 are refused as a stale base.
  const bool fits = head && tail && *head + *tail <= old.size();
  if (fits) {
    out.clear();
    out.reserve(*head + splice.middle.size() + *tail);
    // `old` views the statement's current row, so the new value is assembled before the reset
    // below ends that row.
    out.append(old.substr(0, *head)).append(splice.middle).append(old.substr(old.size() - *tail));
  }
  stored.reset();
  if (!fits) error = errorOf(Kind::StaleBase, kStaleBaseText);
  return fits;
}

std::optional<std::int64_t> PageStore::replaceForMigration(
    const std::vector<std::pair<std::string_view, std::string_view>>& entries, PageStoreError& error) {
  error = {};
  if (readMeta("migrated") != 0) {
    error = errorOf(Kind::Refused, "本机数据库已经迁移过，不能再次迁移");
    return std::nullopt;
  }
  // Owns the key texts, since the changes only borrow them; it must not be altered between filling
  // `changes` and the end of apply().
  std::vector<std::string> stale;
  {
    auto keys = db_->prepare("SELECT key FROM entries");
    while (keys.step()) stale.emplace_back(keys.columnText(0));
  }
  std::vector<PageStoreChange> changes;
  changes.reserve(stale.size() + entries.size());
  // Removals come before the new entries, so a key in both lists ends up with its new value. The
  // migrated flag is not set here: until markMigrated() succeeds, the replacement can be repeated.
  for (const auto& key : stale) changes.push_back({key, std::nullopt});
  for (const auto& [key, value] : entries) changes.push_back({key, value});
  return apply(changes, error);
}

bool PageStore::markMigrated(PageStoreError& error) {
  error = {};
  try {
    sqlite::Transaction transaction(*db_);
    writeMeta("migrated", 1);
    transaction.commit();
    return true;
  } catch (const sqlite::Error& e) {
    error = errorFrom(e);
    return false;
  }
}

std::optional<std::string> PageStore::valueOf(std::string_view key) {
  auto statement = db_->prepare("SELECT value FROM entries WHERE key = ?1");
  statement.bind(1, key);
  if (!statement.step()) return std::nullopt;
  return std::string(statement.columnText(0));
}

PageStoreSize PageStore::size() {
  PageStoreSize size;
  // length() of a text counts characters, so the key is cast to a blob to count bytes. The size
  // column covers key plus value: a 3-byte key with size 8 leaves 5 value bytes.
  auto totals = db_->prepare("SELECT COUNT(*), COALESCE(SUM(length(CAST(key AS BLOB))), 0), "
                             "COALESCE(SUM(size), 0) FROM entries");
  if (totals.step()) {
    size.entries = totals.columnInt(0);
    size.keyBytes = totals.columnInt(1);
    size.valueBytes = totals.columnInt(2) - size.keyBytes;
  }
  size.sequence = readMeta("sequence");
  size.fileBytes = fileSize(file_) + fileSize(file_.string() + "-wal");
  return size;
}

}  // namespace carvelle::store
