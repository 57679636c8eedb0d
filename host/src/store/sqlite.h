// A thin RAII layer over SQLite's C interface: one connection, prepared
// statements that finalise themselves, and errors as exceptions carrying
// SQLite's result code so callers can tell a full disk from a damaged file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace carvelle::store::sqlite {

class Error : public std::runtime_error {
 public:
  Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  // The primary result code (SQLITE_FULL, SQLITE_NOTADB, …).
  int code() const { return code_ & 0xff; }
  int extendedCode() const { return code_; }

 private:
  int code_;
};

class Statement;

class Database {
 public:
  // Opens (and creates when `create`) the file read-write.
  Database(const std::filesystem::path& file, bool create);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const char* sql);
  Statement prepare(std::string_view sql);
  std::int64_t changes() const { return sqlite3_changes64(db_); }
  sqlite3* handle() const { return db_; }
  // Throws Error with SQLite's message when `code` is not OK/ROW/DONE.
  void check(int code) const;

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(const Database& db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  // True while a row is available; false when done.
  bool step();
  void reset();
  std::int64_t columnInt(int index) const;
  std::string_view columnText(int index) const;

 private:
  const Database* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);  // BEGIN IMMEDIATE
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace carvelle::store::sqlite
