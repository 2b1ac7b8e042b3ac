#include "tools/demo-service/Database.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace demo {

namespace {

// SQLite reaches a database's journal, write-ahead log and its index by the database's path with
// "-journal", "-wal" or "-shm" added, and deletes them by path at the last close. Through a path
// of a folder held open ("/proc/self/fd/<n>/demo.sqlite") every one of them is reached in that
// folder, whatever has since been put in its place. The system's own file layer resolves such a
// path to the folder's current name, links and all, so this thin layer over it takes the path
// as it is, and opens or deletes nothing a link stands in place of.
constexpr char kHeldVfsName[] = "demo-held-folder";
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs heldVfs;

bool isHeldPath(const char* name) {
  return name && std::string_view(name).starts_with("/proc/self/fd/");
}

bool isLink(const char* name) {
  struct stat status {};
  return name && ::lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
}

int heldFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (!isHeldPath(name))
    return systemVfs->xFullPathname(systemVfs, name, size, out);
  const auto length = std::strlen(name);
  if (length + 1 > static_cast<std::size_t>(size))
    return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}

int heldOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if (isLink(name)) {
    // A failed open whose file has methods is closed by SQLite; nothing was opened.
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
}

int heldDelete(sqlite3_vfs*, const char* name, int syncFolder) {
  if (isLink(name))
    return SQLITE_IOERR_DELETE;
  return systemVfs->xDelete(systemVfs, name, syncFolder);
}

int heldAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
  return systemVfs->xAccess(systemVfs, name, flags, result);
}

// For a file that is only looked at (Database::Access::Inspect): the same layer over SQLite's
// file layer without locks ("unix-none"), where every file of the database (the file, its
// write-ahead log, its journal) is opened only to read and none is made or deleted, so that
// nothing SQLite would do on the way, such as folding the log into the file as it closes, can
// reach the disk. Without locks the log's index is kept in memory (the connection's exclusive
// locking mode), never in a "-shm" file.
constexpr char kInspectVfsName[] = "demo-held-inspect";
sqlite3_vfs* lockFreeVfs = nullptr;
sqlite3_vfs inspectVfs;

int inspectOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if (isLink(name)) {
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  // Files of its own that SQLite names none (sorting, temporary tables) are made as they are.
  constexpr int kDatabaseFiles =
      SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL;
  if (name && (flags & kDatabaseFiles)) {
    flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
               SQLITE_OPEN_DELETEONCLOSE);
    flags |= SQLITE_OPEN_READONLY;
  }
  return lockFreeVfs->xOpen(lockFreeVfs, name, file, flags, outFlags);
}

int inspectDelete(sqlite3_vfs*, const char*, int) {
  return SQLITE_IOERR_DELETE;
}

const char* inspectVfsName() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    lockFreeVfs = sqlite3_vfs_find("unix-none");
    if (!lockFreeVfs)
      return;
    inspectVfs = *lockFreeVfs;
    inspectVfs.pNext = nullptr;
    inspectVfs.zName = kInspectVfsName;
    inspectVfs.xOpen = inspectOpen;
    inspectVfs.xDelete = inspectDelete;
    inspectVfs.xFullPathname = heldFullPathname;
    sqlite3_vfs_register(&inspectVfs, 0);
  });
  if (!lockFreeVfs)
    throw DatabaseError("SQLite offers no file layer without locks to read a database as it is");
  return kInspectVfsName;
}

const char* heldVfsName() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    systemVfs = sqlite3_vfs_find(nullptr);
    heldVfs = *systemVfs;
    heldVfs.pNext = nullptr;
    heldVfs.zName = kHeldVfsName;
    heldVfs.xOpen = heldOpen;
    heldVfs.xDelete = heldDelete;
    heldVfs.xAccess = heldAccess;
    heldVfs.xFullPathname = heldFullPathname;
    sqlite3_vfs_register(&heldVfs, 0);
  });
  return kHeldVfsName;
}

// `path` as an SQLite address ("file:..."), its own '%', '?' and '#' escaped.
std::string fileAddress(const std::string& path, std::string_view query) {
  std::string address = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char hex[] = "0123456789ABCDEF";
      address += '%';
      address += hex[static_cast<unsigned char>(c) >> 4];
      address += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      address += c;
    }
  }
  return address + "?" + std::string(query);
}

// Whether a write-ahead log beside `file` holds anything: a regular file, not empty.
bool holdsLog(const std::filesystem::path& file) {
  struct stat log {};
  return ::lstat((file.string() + "-wal").c_str(), &log) == 0 && S_ISREG(log.st_mode) &&
         log.st_size > 0;
}

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
      SQLITE_OK) {
    fail(db, "prepare");
  }
}

Statement::Statement(sqlite3* db, sqlite3_stmt* cached, bool* busy)
    : db_(db), statement_(cached), busy_(busy) {
  *busy_ = true;
}

Statement::~Statement() {
  if (busy_) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *busy_ = false;
  } else {
    sqlite3_finalize(statement_);
  }
}

Statement& Statement::bind(int index, const Value& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(value))
    rc = sqlite3_bind_null(statement_, index);
  else if (const auto* number = std::get_if<std::int64_t>(&value))
    rc = sqlite3_bind_int64(statement_, index, *number);
  else if (const auto* real = std::get_if<double>(&value))
    rc = sqlite3_bind_double(statement_, index, *real);
  else {
    const auto& text = std::get<std::string>(value);
    rc = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  fail(db_, "step");
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double Statement::real(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  if (!bytes)
    return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Database::Database(const std::filesystem::path& file, Access access) {
  const bool inspect = access == Access::Inspect;
  // A file only looked at whose log holds nothing is opened immutable: read as it stands, without
  // locks, journals or the log's files, none of which is opened or made (SQLite, finding no log
  // beside a file in write-ahead mode, would make one). One whose log holds something is read
  // with it, over the layer that opens every file only to read.
  const bool withLog = inspect && holdsLog(file);
  std::string name = file.string();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // heldVfsName() also registers the layer inspectVfsName() reads the full path with.
  const char* vfs = heldVfsName();
  if (withLog) {
    flags = SQLITE_OPEN_READONLY;
    vfs = inspectVfsName();
  } else if (inspect) {
    name = fileAddress(name, "immutable=1");
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  }
  if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                      vfs) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("open " + file.string() + ": " + message);
  }
  if (withLog) {
    // Before the first read: the log's index in memory, sorting in memory, and no checkpoint
    // tried at the close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
      exec("PRAGMA locking_mode=EXCLUSIVE");
      exec("PRAGMA temp_store=MEMORY");
    } catch (...) {
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
    return;
  }
  if (inspect)
    return;
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
  sqlite3_finalize(begin_);
  sqlite3_finalize(commit_);
  for (auto& [sql, copies] : cache_) {
    for (auto& copy : copies)
      sqlite3_finalize(copy->statement);
  }
  sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
  endReading();
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw DatabaseError("exec: " + message);
  }
}

std::unique_ptr<Statement> Database::query(std::string_view sql,
                                           std::initializer_list<Value> values) {
  auto found = cache_.find(sql);
  if (found == cache_.end())
    found = cache_.emplace(std::string(sql), std::vector<std::unique_ptr<Cached>>()).first;
  auto& copies = found->second;
  auto idle =
      std::find_if(copies.begin(), copies.end(), [](const auto& copy) { return !copy->busy; });
  if (idle == copies.end()) {
    auto fresh = std::make_unique<Cached>();
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &fresh->statement, nullptr) != SQLITE_OK) {
      fail(db_, "prepare");
    }
    copies.push_back(std::move(fresh));
    idle = copies.end() - 1;
  }
  if (reading_ && !sqlite3_stmt_readonly((*idle)->statement))
    endReading();
  auto statement = std::make_unique<Statement>(db_, (*idle)->statement, &(*idle)->busy);
  int index = 1;
  for (const auto& value : values)
    statement->bind(index++, value);
  return statement;
}

void Database::run(std::string_view sql, std::initializer_list<Value> values) {
  auto statement = query(sql, values);
  while (statement->step()) {
  }
}

std::optional<std::int64_t> Database::integer(std::string_view sql,
                                              std::initializer_list<Value> values) {
  auto statement = query(sql, values);
  if (!statement->step() || statement->isNull(0))
    return std::nullopt;
  return statement->integer(0);
}

std::optional<std::string> Database::text(std::string_view sql,
                                          std::initializer_list<Value> values) {
  auto statement = query(sql, values);
  if (!statement->step() || statement->isNull(0))
    return std::nullopt;
  return statement->text(0);
}

bool Database::stepOnce(sqlite3_stmt*& statement, const char* sql) {
  if (!statement && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                       nullptr) != SQLITE_OK) {
    fail(db_, "prepare");
  }
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

void Database::beginReading() {
  if (reading_ || !sqlite3_get_autocommit(db_))
    return;
  // Both ends are kept prepared, as they come with nearly every request.
  if (!stepOnce(begin_, "BEGIN"))
    fail(db_, "begin");
  reading_ = true;
}

void Database::endReading() {
  if (!reading_)
    return;
  reading_ = false;
  // Nothing was written in it; should the end fail, the rollback ends it all the same.
  if (!stepOnce(commit_, "COMMIT"))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t Database::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
  return sqlite3_changes(db_);
}

Transaction::Transaction(Database& db) : db_(db) {
  // Taking the write lock up front means two writers never deadlock upgrading a read lock.
  db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec("ROLLBACK");
    } catch (const DatabaseError&) {
    }
  }
}

void Transaction::commit() {
  db_.exec("COMMIT");
  done_ = true;
}

DatabasePool::DatabasePool(std::filesystem::path file, int size) {
  for (int i = 0; i < size; ++i)
    idle_.push_back(std::make_unique<Database>(file));
}

DatabasePool::Lease DatabasePool::lease() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return !idle_.empty(); });
  auto db = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(db));
}

void DatabasePool::giveBack(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
  }
  available_.notify_one();
}

}  // namespace demo
