// The history in SQLite, through its C API. The library is loaded when a history is first
// opened (platform/shared_library.h), not at the program's start, so that a run without
// --history pays nothing for it.
#include "history/history_store.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "core/failure.h"
#include "platform/shared_library.h"

namespace quorvane {
namespace {

// The library's functions that the history calls, found in the library once loaded.
// clang-format off
#define QUORVANE_SQLITE_FUNCTIONS(X)                                                  \
  X(sqlite3_open_v2) X(sqlite3_close_v2) X(sqlite3_exec) X(sqlite3_prepare_v2)        \
  X(sqlite3_step) X(sqlite3_reset) X(sqlite3_finalize) X(sqlite3_bind_int64)          \
  X(sqlite3_bind_text) X(sqlite3_bind_null) X(sqlite3_column_int64)                   \
  X(sqlite3_column_text) X(sqlite3_column_bytes) X(sqlite3_column_type)               \
  X(sqlite3_errmsg) X(sqlite3_extended_errcode) X(sqlite3_busy_handler)               \
  X(sqlite3_last_insert_rowid) X(sqlite3_sleep) X(sqlite3_extended_result_codes)      \
  X(sqlite3_get_autocommit)
// clang-format on

// The soname of Debian's libsqlite3-0, whose headers the build has (libsqlite3-dev).
constexpr const char* kLibrary = "libsqlite3.so.0";

struct LibSqlite {
  std::unique_ptr<SharedLibrary> library;
#define QUORVANE_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
  QUORVANE_SQLITE_FUNCTIONS(QUORVANE_SQLITE_POINTER)
#undef QUORVANE_SQLITE_POINTER
};

// The library, loaded the first time it is wanted (once); failure 53 at 500 without it.
const LibSqlite& lib(const std::string& shown) {
  static const LibSqlite loaded = [] {
    LibSqlite ls{.library = load_shared_library(kLibrary)};
#define QUORVANE_SQLITE_FIND(name)                                            \
  if (ls.library) {                                                           \
    ls.name = reinterpret_cast<decltype(ls.name)>(ls.library->symbol(#name)); \
    if (ls.name == nullptr) ls.library.reset();                               \
  }
    QUORVANE_SQLITE_FUNCTIONS(QUORVANE_SQLITE_FIND)
#undef QUORVANE_SQLITE_FIND
    return ls;
  }();
  if (!loaded.library) {
    throw Failure{.code = code::kFileNotFound,
                  .location = Location::kOpenHistory,
                  .says = std::string("this system has no ") + kLibrary +
                          " to keep the history with (Debian's libsqlite3-0)",
                  .file = shown};
  }
  return loaded;
}

// What SQLite's result `result` (an extended code) is as a failure's code.
int failure_code(int result) {
  switch (result & 0xff) {
    case SQLITE_FULL:
      return code::kDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return code::kAccessDenied;
    case SQLITE_NOMEM:
      return code::kOutOfMemory;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
      return code::kMediaError;
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return code::kOutOfDomain;
    default:
      return code::kOtherError;
  }
}

// One prepared statement, reset for its next use when a use ends.
class Statement {
 public:
  Statement(const LibSqlite& sql, sqlite3_stmt* statement) : sql_(sql), statement_(statement) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sql_.sqlite3_finalize(statement_); }
  sqlite3_stmt* get() const { return statement_; }

 private:
  const LibSqlite& sql_;
  sqlite3_stmt* statement_;
};

class SqliteHistory : public HistoryStore {
 public:
  SqliteHistory(const std::string& real_path, const std::string& shown, bool recording,
                const HistoryWait& wait)
      : sql_(lib(shown)), shown_(shown), wait_(wait) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    int opened = sql_.sqlite3_open_v2(real_path.c_str(), &db_, flags, nullptr);
    if (db_ == nullptr) throw Failure{code::kOutOfMemory, Location::kOpenHistory, {}, shown_};
    sql_.sqlite3_extended_result_codes(db_, 1);
    check(opened, Location::kOpenHistory);
    sql_.sqlite3_busy_handler(db_, &SqliteHistory::busy, this);
    int version = schema_version();
    if (version == 0 && !has_tables()) {
      if (recording) make_schema();
    } else if (version == 0) {
      refuse("is an SQLite database of another program, not a history of quorvane");
    } else if (version != kHistorySchema) {
      refuse("is a history of schema " + std::to_string(version) + " (" +
             (version > kHistorySchema ? "a newer" : "an older") + " quorvane's); this one keeps " +
             std::to_string(kHistorySchema));
    }
    exec("PRAGMA synchronous=FULL", Location::kOpenHistory);
    // Last, once a new history has its schema and WAL mode, which another connection would
    // keep it from taking.
    if (wait.threads != nullptr) {
      // The whole file is checked on a connection of its own while the run reads its areas
      // (bench/README.md, "History checked beside the reading").
      checker_ = wait.threads->start_thread([this, real_path] { check_beside(real_path); });
    } else {
      check_file(db_);
    }
  }
  ~SqliteHistory() override {
    if (checker_.joinable()) checker_.join();
    statements_.clear();
  }

  AreaPast past(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (read_version_ < 0) read_version_ = data_version(Location::kReadHistory);
    Known& known = known_[path];
    known.past = read_past(path, Location::kReadHistory, &known.id, &known.ids);
    return known.past;
  }

  void check() override {
    if (checker_.joinable()) checker_.join();
    if (check_failure_) throw *check_failure_;
  }

  void record(const RunRecord& run) override {
    check();
    std::lock_guard<std::mutex> hold(lock_);
    exec("BEGIN IMMEDIATE", Location::kRecordHistory);
    reuse_pasts_ = read_version_ >= 0 && data_version(Location::kRecordHistory) == read_version_;
    try {
      Statement& add_run = statement("INSERT INTO runs(at, areas) VALUES(?, ?)");
      bind(add_run, 1, run.time);
      bind(add_run, 2, static_cast<std::int64_t>(run.areas.size()));
      step_done(add_run, Location::kRecordHistory);
      for (const RunArea& area : run.areas) record_area(area, run.time);
      exec("COMMIT", Location::kCommitHistory);
    } catch (...) {
      if (sql_.sqlite3_get_autocommit(db_) == 0)
        sql_.sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  // Waits for another run's write as the wait allows: SQLite calls this with the number of
  // times it has been called for this lock; a nonzero answer tries again.
  static int busy(void* self, int count) {
    auto& history = *static_cast<SqliteHistory*>(self);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) {
      history.wait_started_ = now;
      if (history.wait_.seconds > 0 && history.wait_.on_wait) history.wait_.on_wait();
    }
    if (history.wait_.stop && history.wait_.stop()) {
      history.stopped_ = true;
      return 0;
    }
    std::chrono::duration<double> waited = now - history.wait_started_;
    if (waited.count() >= history.wait_.seconds) {
      history.waited_out_ = true;
      return 0;
    }
    history.sql_.sqlite3_sleep(count < 10 ? 2 : 20);
    return 1;
  }

  [[noreturn]] void refuse(const std::string& says) {
    throw Failure{code::kOutOfDomain, Location::kOpenHistory, says, shown_};
  }

  [[noreturn]] void fail_with(int result, Location location) {
    if (stopped_) throw Stopped{};
    int base = result & 0xff;
    std::string says = sql_.sqlite3_errmsg(db_);
    if (base == SQLITE_NOTADB) {
      says = "is not an SQLite database, so not a history of quorvane";
    } else if (base == SQLITE_CORRUPT) {
      says = "is damaged (" + says + "); move it aside and keep a new history";
    } else if (base == SQLITE_BUSY && waited_out_) {
      says = "is being written by another run; waited " + seconds_text(wait_.seconds) + " s";
    } else if (base == SQLITE_FULL) {
      says = "disk full";
    }
    throw Failure{failure_code(result), location, says, shown_};
  }

  static std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }

  void check(int result, Location location) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
      fail_with(result, location);
  }

  void exec(const char* text, Location location) {
    check(sql_.sqlite3_exec(db_, text, nullptr, nullptr, nullptr), location);
  }

  Statement& statement(const char* text, Location location = Location::kRecordHistory) {
    auto found = statements_.find(text);
    if (found != statements_.end()) {
      sql_.sqlite3_reset(found->second->get());
      return *found->second;
    }
    sqlite3_stmt* made = nullptr;
    check(sql_.sqlite3_prepare_v2(db_, text, -1, &made, nullptr), location);
    return *statements_.emplace(text, std::make_unique<Statement>(sql_, made)).first->second;
  }

  void bind(Statement& s, int at, std::int64_t value) {
    sql_.sqlite3_bind_int64(s.get(), at, value);
  }
  void bind(Statement& s, int at, const std::string& text) {
    sql_.sqlite3_bind_text(s.get(), at, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
  }
  void bind_null(Statement& s, int at) { sql_.sqlite3_bind_null(s.get(), at); }

  // Steps `s` once: true for a row, false at its end.
  bool step(Statement& s, Location location) {
    int result = sql_.sqlite3_step(s.get());
    if (result == SQLITE_ROW) return true;
    sql_.sqlite3_reset(s.get());  // its read of the database ends here
    if (result == SQLITE_DONE) return false;
    fail_with(result, location);
  }
  void step_done(Statement& s, Location location) {
    while (step(s, location)) {
    }
  }

  std::int64_t integer(Statement& s, int column) {
    return sql_.sqlite3_column_int64(s.get(), column);
  }
  bool is_null(Statement& s, int column) {
    return sql_.sqlite3_column_type(s.get(), column) == SQLITE_NULL;
  }
  std::string text(Statement& s, int column) {
    const unsigned char* bytes = sql_.sqlite3_column_text(s.get(), column);
    int length = sql_.sqlite3_column_bytes(s.get(), column);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes),
                                          static_cast<std::size_t>(length));
  }

  // The quick check on a connection of its own, its failure kept for check().
  void check_beside(const std::string& real_path) {
    sqlite3* db = nullptr;
    int opened = sql_.sqlite3_open_v2(real_path.c_str(), &db,
                                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
      if (db == nullptr) throw Failure{code::kOutOfMemory, Location::kOpenHistory, {}, shown_};
      if (opened != SQLITE_OK) {
        throw Failure{failure_code(opened), Location::kOpenHistory, sql_.sqlite3_errmsg(db),
                      shown_};
      }
      check_file(db);
    } catch (const Failure& failure) {
      check_failure_ = failure;
    } catch (...) {
      check_failure_ = Failure{code::kOtherError, Location::kOpenHistory, {}, shown_};
    }
    if (db != nullptr) sql_.sqlite3_close_v2(db);
  }

  // The file `db` is open on is an SQLite database that passes the quick check.
  void check_file(sqlite3* db) {
    sqlite3_stmt* quick = nullptr;
    int result = sql_.sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &quick, nullptr);
    std::string first;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
      result = sql_.sqlite3_step(quick);
      if (result == SQLITE_ROW && first.empty()) {
        const unsigned char* says = sql_.sqlite3_column_text(quick, 0);
        first = says != nullptr ? reinterpret_cast<const char*>(says) : "";
      }
    }
    sql_.sqlite3_finalize(quick);
    if (result != SQLITE_DONE) {
      const int base = result & 0xff;
      std::string says = sql_.sqlite3_errmsg(db);
      if (base == SQLITE_NOTADB) {
        says = "is not an SQLite database, so not a history of quorvane";
      } else if (base == SQLITE_CORRUPT) {
        says = "is damaged (" + says + "); move it aside and keep a new history";
      }
      throw Failure{failure_code(result), Location::kOpenHistory, says, shown_};
    }
    if (first != "ok") {
      throw Failure{
          code::kMediaError, Location::kOpenHistory,
          "is damaged (PRAGMA quick_check: " + first + "); move it aside and keep a new history",
          shown_};
    }
  }

  int schema_version() {
    Statement& version = statement("PRAGMA user_version", Location::kOpenHistory);
    int found = step(version, Location::kOpenHistory) ? static_cast<int>(integer(version, 0)) : 0;
    step_done(version, Location::kOpenHistory);
    return found;
  }

  bool has_tables() {
    Statement& tables = statement("SELECT count(*) FROM sqlite_master", Location::kOpenHistory);
    bool any = step(tables, Location::kOpenHistory) && integer(tables, 0) > 0;
    step_done(tables, Location::kOpenHistory);
    return any;
  }

  // A new history: WAL, then the tables, in one transaction that another run making the
  // same file at once waits for (and then finds the schema made).
  void make_schema() {
    exec("PRAGMA journal_mode=WAL", Location::kOpenHistory);
    exec("BEGIN IMMEDIATE", Location::kOpenHistory);
    try {
      if (schema_version() == 0 && !has_tables()) {
        exec(
            "CREATE TABLE runs(at INTEGER NOT NULL, areas INTEGER NOT NULL);"
            "CREATE TABLE areas(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
            " last_run INTEGER NOT NULL);"
            "CREATE TABLE systems(id INTEGER PRIMARY KEY, area INTEGER NOT NULL,"
            " identity TEXT NOT NULL, key TEXT NOT NULL, via_gateway INTEGER NOT NULL,"
            " posts INTEGER NOT NULL, first_seen INTEGER NOT NULL, last_seen INTEGER,"
            " UNIQUE(area, identity));"
            "CREATE TABLE changes(system INTEGER NOT NULL, at INTEGER NOT NULL, posts INTEGER);"
            "PRAGMA user_version=1;",
            Location::kOpenHistory);
      }
      exec("COMMIT", Location::kOpenHistory);
    } catch (...) {
      if (sql_.sqlite3_get_autocommit(db_) == 0)
        sql_.sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // What another connection's commits change (PRAGMA data_version): while it stays, what
  // this one read stands.
  std::int64_t data_version(Location location) {
    Statement& version = statement("PRAGMA data_version", location);
    std::int64_t found = step(version, location) ? integer(version, 0) : 0;
    step_done(version, location);
    return found;
  }

  // The area's id (0: none yet) and past.
  AreaPast read_past(const std::string& path, Location location, std::int64_t* id = nullptr,
                     std::vector<std::int64_t>* ids = nullptr) {
    AreaPast past;
    if (!has_schema_) has_schema_ = schema_version() == kHistorySchema;
    if (!has_schema_) return past;  // a new history, not recorded in (--no-record)
    Statement& area = statement("SELECT id, last_run FROM areas WHERE path = ?", location);
    bind(area, 1, path);
    std::int64_t area_id = 0;
    if (step(area, location)) {
      area_id = integer(area, 0);
      past.last_run = integer(area, 1);
    }
    step_done(area, location);
    if (id != nullptr) *id = area_id;
    if (area_id == 0) return past;
    Statement& systems = statement(
        "SELECT id, identity, key, via_gateway, posts, first_seen, last_seen FROM systems"
        " WHERE area = ?",
        location);
    bind(systems, 1, area_id);
    while (step(systems, location)) {
      const bool listed = is_null(systems, 6);
      past.systems.push_back({.identity = text(systems, 1),
                              .key = text(systems, 2),
                              .via_gateway = integer(systems, 3) != 0,
                              .posts = static_cast<std::uint64_t>(integer(systems, 4)),
                              .first_seen = integer(systems, 5),
                              .last_seen = listed ? *past.last_run : integer(systems, 6),
                              .in_last_run = listed});
      if (ids != nullptr) ids->push_back(integer(systems, 0));
    }
    return past;
  }

  void add_change(std::int64_t system, std::int64_t at, const std::uint64_t* posts) {
    Statement& change = statement("INSERT INTO changes(system, at, posts) VALUES(?, ?, ?)");
    bind(change, 1, system);
    bind(change, 2, at);
    posts != nullptr ? bind(change, 3, static_cast<std::int64_t>(*posts)) : bind_null(change, 3);
    step_done(change, Location::kRecordHistory);
  }

  // One area's systems against its past as the history holds it now: a row written only for
  // a system that is new, came back, went or changed its posts.
  void record_area(const RunArea& area, std::int64_t time) {
    constexpr Location at = Location::kRecordHistory;
    std::int64_t area_id = 0;
    std::vector<std::int64_t> ids;
    AreaPast past;
    auto cached = known_.find(area.path);
    if (cached != known_.end() && reuse_pasts_) {
      // Read by past() with nothing committed since: not read again.
      area_id = cached->second.id;
      ids = std::move(cached->second.ids);
      past = std::move(cached->second.past);
    } else {
      past = read_past(area.path, at, &area_id, &ids);
    }
    if (area_id == 0) {
      Statement& add = statement("INSERT INTO areas(path, last_run) VALUES(?, ?)");
      bind(add, 1, area.path);
      bind(add, 2, time);
      step_done(add, at);
      area_id = sql_.sqlite3_last_insert_rowid(db_);
    } else {
      Statement& update = statement("UPDATE areas SET last_run = ? WHERE id = ?");
      bind(update, 1, time);
      bind(update, 2, area_id);
      step_done(update, at);
    }
    std::unordered_map<std::string_view, std::size_t> known;
    known.reserve(past.systems.size());
    for (std::size_t k = 0; k < past.systems.size(); ++k)
      known.emplace(past.systems[k].identity, k);
    std::vector<bool> listed(past.systems.size(), false);
    for (const RunSystem& system : area.systems) {
      auto found = known.find(system.identity);
      if (found == known.end()) {
        Statement& add = statement(
            "INSERT INTO systems(area, identity, key, via_gateway, posts, first_seen)"
            " VALUES(?, ?, ?, ?, ?, ?)");
        bind(add, 1, area_id);
        bind(add, 2, system.identity);
        bind(add, 3, system.key);
        bind(add, 4, std::int64_t{system.via_gateway});
        bind(add, 5, static_cast<std::int64_t>(system.posts));
        bind(add, 6, time);
        step_done(add, at);
        add_change(sql_.sqlite3_last_insert_rowid(db_), time, &system.posts);
        continue;
      }
      const KnownSystem& before = past.systems[found->second];
      listed[found->second] = true;
      if (before.in_last_run && before.posts == system.posts) continue;
      Statement& update = statement(
          "UPDATE systems SET posts = ?, key = ?, via_gateway = ?, last_seen = NULL"
          " WHERE id = ?");
      bind(update, 1, static_cast<std::int64_t>(system.posts));
      bind(update, 2, system.key);
      bind(update, 3, std::int64_t{system.via_gateway});
      bind(update, 4, ids[found->second]);
      step_done(update, at);
      add_change(ids[found->second], time, &system.posts);
    }
    for (std::size_t k = 0; k < past.systems.size(); ++k) {
      if (listed[k] || !past.systems[k].in_last_run) continue;
      Statement& gone = statement("UPDATE systems SET last_seen = ? WHERE id = ?");
      bind(gone, 1, *past.last_run);
      bind(gone, 2, ids[k]);
      step_done(gone, at);
      add_change(ids[k], time, nullptr);
    }
  }

  const LibSqlite& sql_;
  std::string shown_;
  HistoryWait wait_;
  // The connection, closed last (after the statements), also when the open fails.
  struct Connection {
    const LibSqlite& sql;
    sqlite3* db = nullptr;
    ~Connection() {
      if (db != nullptr) sql.sqlite3_close_v2(db);
    }
  } connection_{sql_};
  sqlite3*& db_ = connection_.db;
  std::mutex lock_;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
  bool has_schema_ = false;
  // The pasts that past() read, by path, with the rows' ids, for record(); and the data
  // version then (-1: none read).
  struct Known {
    std::int64_t id = 0;
    std::vector<std::int64_t> ids{};
    AreaPast past{};
  };
  std::unordered_map<std::string, Known> known_;
  std::int64_t read_version_ = -1;
  bool reuse_pasts_ = false;
  std::thread checker_;                   // the check beside the run, while it runs
  std::optional<Failure> check_failure_;  // what it found
  bool stopped_ = false;
  bool waited_out_ = false;
  std::chrono::steady_clock::time_point wait_started_{};
};

}  // namespace

bool history_available() {
  return true;
}

std::unique_ptr<HistoryStore> open_history(const std::string& real_path, const std::string& shown,
                                           bool recording, const HistoryWait& wait) {
  return std::make_unique<SqliteHistory>(real_path, shown, recording, wait);
}

}  // namespace quorvane
