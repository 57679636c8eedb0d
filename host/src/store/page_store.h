// The pages' key–value store in one SQLite file the host owns. Values are the
// exact strings the pages stored; the store never parses them. Every batch of
// sets and removals is one transaction and bumps one change sequence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace carvelle::store {

namespace sqlite {
class Database;
class Statement;
}  // namespace sqlite

// The answer to a splice whose base is no longer what the key holds: the
// page sends the whole value instead.
inline constexpr const char* kStaleBaseText = "本机数据库里的旧值已经变了，需要整段重写";

// One change of a batch: a value to store, or nullopt to remove the key.
// A new value given as an edit of the one stored: the first `prefixUnits`
// and the last `suffixUnits` UTF-16 units of the stored value stay and
// `middle` replaces what lies between. It applies only while the key still
// holds the value committed at `baseSequence`.
struct PageStoreSplice {
  std::int64_t baseSequence = 0;
  std::uint64_t prefixUnits = 0;
  std::uint64_t suffixUnits = 0;
  std::string_view middle;
};

// The texts are borrowed: they must outlive the call that takes them. A
// change sets `value`, applies `splice`, or (neither) removes the key.
struct PageStoreChange {
  std::string_view key;
  std::optional<std::string_view> value;
  std::optional<PageStoreSplice> splice = std::nullopt;
};

// UTF-8 byte length of the first (or last) `units` UTF-16 units of `text`;
// nullopt when the text is shorter or the count ends inside a surrogate pair.
std::optional<std::size_t> bytesOfLeadingUnits(std::string_view text, std::uint64_t units);
std::optional<std::size_t> bytesOfTrailingUnits(std::string_view text, std::uint64_t units);

struct PageStoreLimits {
  std::uint64_t valueBytes = 32ull << 20;   // one key plus its value
  std::uint64_t totalBytes = 256ull << 20;  // every key and value together
};

struct PageStoreSize {
  std::int64_t entries = 0;
  std::int64_t keyBytes = 0;
  std::int64_t valueBytes = 0;
  std::int64_t fileBytes = 0;  // the database file with its write-ahead log
  std::int64_t sequence = 0;
};

enum class Durability { Full, Normal };

// Why an open or a batch failed, with the Chinese text the pages show.
struct PageStoreError {
  enum class Kind { None, TooLarge, Full, ReadOnly, NotADatabase, Io, Refused, StaleBase };
  Kind kind = Kind::None;
  std::string text;
  explicit operator bool() const { return kind != Kind::None; }
};

class PageStore {
 public:
  // Opens or creates `file` (0600, folder 0700). A file that is not a SQLite
  // database is moved aside to "<name>.damaged-<time>" and never touched
  // again; the open then fails with a text naming the kept copy.
  static std::unique_ptr<PageStore> open(const std::filesystem::path& file, Durability durability,
                                         PageStoreError& error, PageStoreLimits limits = {});
  ~PageStore();
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  struct Snapshot {
    std::vector<std::pair<std::string, std::string>> entries;  // sorted by key
    std::vector<std::int64_t> sequences;                        // the sequence each entry was written at
    std::int64_t sequence = 0;
    bool migrated = false;
  };
  Snapshot load();

  // Applies every change in one transaction. On success answers the new
  // sequence; on failure nothing of the batch is stored.
  std::optional<std::int64_t> apply(const std::vector<PageStoreChange>& changes, PageStoreError& error);

  // Replaces the whole content with `entries` in one transaction, unless the
  // store was already marked migrated (then refused).
  std::optional<std::int64_t> replaceForMigration(const std::vector<std::pair<std::string_view, std::string_view>>& entries,
                                                  PageStoreError& error);
  bool markMigrated(PageStoreError& error);

  PageStoreSize size();
  // The stored text of one key, or nullopt.
  std::optional<std::string> valueOf(std::string_view key);
  const std::filesystem::path& file() const { return file_; }
  const PageStoreLimits& limits() const { return limits_; }

  // Test seam: the connection itself (to limit its size as a full disk would).
  sqlite3* connectionForTesting() const;

  // Test seam: runs between two changes of a batch, inside the transaction;
  // throwing there fails the batch as a disk error would.
  std::function<void(std::size_t index)> beforeChange;

 private:
  PageStore(std::filesystem::path file, std::unique_ptr<sqlite::Database> db, PageStoreLimits limits);
  std::int64_t readMeta(const char* name);
  void writeMeta(const char* name, std::int64_t value);
  std::int64_t storedSize(std::string_view key);
  bool spliceStored(sqlite::Statement& stored, const PageStoreChange& change, std::string& out, PageStoreError& error);

  class Checkpointer;
  std::filesystem::path file_;
  std::unique_ptr<sqlite::Database> db_;
  std::unique_ptr<Checkpointer> checkpointer_;
  PageStoreLimits limits_;
  std::int64_t totalBytes_ = 0;  // keys and values stored, kept in step with every commit
};

}  // namespace carvelle::store
