#pragma once
// A small layer over SQLite for the demo service: one connection, statements whose values are
// always bound (never spliced into the SQL text), and transactions. Connections are not shared
// between threads; DatabasePool hands one to each request for its duration.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace demo {

// Thrown for a database failure; the request that hit it gets the failure envelope.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value bound to a statement's parameter or read from a column.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  // A statement of the connection's cache: reset and given back instead of finalised.
  Statement(sqlite3* db, sqlite3_stmt* cached, bool* busy);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, const Value& value);
  // Steps once: true while a row is available.
  bool step();
  void reset();

  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  bool* busy_ = nullptr;
};

class Database {
 public:
  enum class Access {
    // Opened, made when missing, with the write-ahead log on.
    Write,
    // Only read, with what its write-ahead log holds, as a connection that writes would read
    // it, and nothing written, made or deleted in it or beside it. Without a log that holds
    // something it is opened immutable (no journal, log or index is opened or made); with one,
    // the file, its log and its journal are opened only to read, without locks, the log's index
    // kept in memory rather than in "-shm", and the log is not folded into the file at the close.
    Inspect,
  };
  // Files are reached by the path given; one a link stands in place of is not opened. A path
  // through a held folder (PrivateFolder::heldPath) is taken as it is, and the journals beside the
  // file are reached through that folder too.
  explicit Database(const std::filesystem::path& file, Access access = Access::Write);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);
  // Runs `sql` with `values` bound in order, to the end.
  void run(std::string_view sql, std::initializer_list<Value> values = {});
  // The first column of the first row, when there is one and it is not null.
  std::optional<std::int64_t> integer(std::string_view sql,
                                      std::initializer_list<Value> values = {});
  std::optional<std::string> text(std::string_view sql, std::initializer_list<Value> values = {});
  // A prepared statement with `values` bound, ready to step. Statements are prepared once per
  // connection and kept; while one is still in use (a nested query of the same text), another
  // copy is prepared and kept beside it.
  std::unique_ptr<Statement> query(std::string_view sql, std::initializer_list<Value> values = {});

  std::int64_t lastInsertId() const;
  int changes() const;
  sqlite3* handle() const { return db_; }

  // Lets the statements that follow read from one snapshot, in one read transaction, until
  // endReading() or the first statement that writes (or exec()), which ends it first, so that
  // writes and Transaction run as they would without it. Each statement outside a transaction
  // begins and ends a read transaction of its own, and under the write-ahead log every such
  // beginning takes a lock shared by all of the process's connections to the file: a request that
  // reads its reply with dozens of statements would take it dozens of times.
  void beginReading();
  void endReading();

 private:
  struct Cached {
    sqlite3_stmt* statement = nullptr;
    bool busy = false;
  };
  // Looked up by the text's view, without making a string of it for every query.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::vector<std::unique_ptr<Cached>>, TextHash, std::equal_to<>>
      cache_;
  // Steps a statement kept for the connection's life (prepared on first use); true when done.
  bool stepOnce(sqlite3_stmt*& statement, const char* sql);

  // beginReading() opened a transaction that is still open.
  bool reading_ = false;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
};

// Commits on commit(), rolls back when left without it (an exception or an early return).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

// A fixed set of connections to one file. Readers run side by side under the write-ahead log;
// writers wait for each other through SQLite's own lock.
class DatabasePool {
 public:
  DatabasePool(std::filesystem::path file, int size);

  class Lease {
   public:
    Lease(DatabasePool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
    ~Lease() { pool_.giveBack(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& operator*() { return *db_; }
    Database* operator->() { return db_.get(); }

   private:
    DatabasePool& pool_;
    std::unique_ptr<Database> db_;
  };

  Lease lease();

 private:
  void giveBack(std::unique_ptr<Database> db);

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace demo
