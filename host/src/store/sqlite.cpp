/*
 * Opens one SQLite connection, prepares and runs statements on it, and turns failing result codes
 * into Error. A statement is bound, stepped until step() returns false, and reset before it is
 * bound again; columns are read between steps. Statements and transactions keep a pointer or
 * reference to their Database, which must outlive them.
 */
#include "store/sqlite.h"

namespace carvelle::store::sqlite {

Database::Database(const std::filesystem::path& file, bool create) {
  // With NOMUTEX SQLite does not serialise calls, so two threads must not use this connection or
  // its statements at once.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
  const int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open may still leave a handle. Its message is copied before the close, which must
    // happen here because a throwing constructor gets no destructor call.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(code, message);
  }
  sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

void Database::check(int code) const {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  throw Error(code, sqlite3_errmsg(db_));
}

void Database::exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

Statement Database::prepare(std::string_view sql) { return Statement(*this, sql); }

Statement::Statement(const Database& db, std::string_view sql) : db_(&db) {
  db.check(sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                              &stmt_, nullptr));
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_STATIC makes SQLite keep the pointer, so the caller's text must live until the binding
  // is replaced or cleared.
  db_->check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  db_->check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Keep the statement usable for the next call; the error is the step's.
  const int failed = sqlite3_reset(stmt_);
  db_->check(failed != SQLITE_OK ? failed : code);
  return false;
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string_view Statement::columnText(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  // Asked after sqlite3_column_text, whose conversion can change the byte count.
  const int size = sqlite3_column_bytes(stmt_, index);
  return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  // If COMMIT throws, open_ stays true and the destructor rolls back.
  db_.exec("COMMIT");
  open_ = false;
}

}  // namespace carvelle::store::sqlite
