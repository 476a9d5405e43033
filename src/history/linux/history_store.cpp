// The history in SQLite, through its C API. The library is loaded when a history is first
// opened (platform/shared_library.h), not at the program's start, so that a run without
// --history pays nothing for it.
#include "history/history_store.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <span>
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
  X(sqlite3_get_autocommit) X(sqlite3_config)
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
#define QUORVANE_SQLITE_FIND(name) find_function(ls.library, ls.name, #name);
    QUORVANE_SQLITE_FUNCTIONS(QUORVANE_SQLITE_FIND)
#undef QUORVANE_SQLITE_FIND
    // No count of the library's memory: it takes one lock in every allocation of every
    // connection, which the areas' readers would share (bench/README.md).
    if (ls.library) ls.sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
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

// The words of a failure of SQLite's `result` on `db`: a file that is no database or one
// whose pages SQLite finds damaged is told as the check of the whole file tells it.
std::string failure_words(const LibSqlite& sql, sqlite3* db, int result) {
  const int base = result & 0xff;
  std::string says = sql.sqlite3_errmsg(db);
  if (base == SQLITE_NOTADB) return "is not an SQLite database, so not a history of quorvane";
  if (base == SQLITE_CORRUPT)
    return "is damaged (" + says + "); move it aside and keep a new history";
  return says;
}

// Whether `result` says the file is no database or is damaged: told at the open (500) from
// whichever statement finds it, as the check of the whole file would.
bool damaged(int result) {
  return (result & 0xff) == SQLITE_NOTADB || (result & 0xff) == SQLITE_CORRUPT;
}

// One connection to the history, its prepared statements, and its wait for another run's
// write (SQLite's busy handler).
class Connection {
 public:
  Connection(const LibSqlite& sql, const std::string& shown, const HistoryWait& wait)
      : sql_(sql), shown_(shown), wait_(wait) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    statements_.clear();
    if (db_ != nullptr) sql_.sqlite3_close_v2(db_);
  }

  void open(const std::string& real_path, int flags) {
    int opened =
        sql_.sqlite3_open_v2(real_path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db_ == nullptr) throw Failure{code::kOutOfMemory, Location::kOpenHistory, {}, shown_};
    sql_.sqlite3_extended_result_codes(db_, 1);
    check(opened, Location::kOpenHistory);
    sql_.sqlite3_busy_handler(db_, &Connection::busy, this);
  }

  sqlite3* db() const { return db_; }
  const LibSqlite& sql() const { return sql_; }

  [[noreturn]] void fail_with(int result, Location location) {
    if (stopped_) throw Stopped{};
    const int base = result & 0xff;
    std::string says = failure_words(sql_, db_, result);
    if (damaged(result)) {
      location = Location::kOpenHistory;
    } else if (base == SQLITE_BUSY && waited_out_) {
      says = "is being written by another run; waited " + seconds_text(wait_.seconds) + " s";
    } else if (base == SQLITE_FULL) {
      says = "disk full";
    }
    throw Failure{failure_code(result), location, says, shown_};
  }

  void check(int result, Location location) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
      fail_with(result, location);
  }

  void exec(const char* text, Location location) {
    check(sql_.sqlite3_exec(db_, text, nullptr, nullptr, nullptr), location);
  }

  // Ends the transaction this connection is in, if any, writing nothing.
  void roll_back() {
    if (sql_.sqlite3_get_autocommit(db_) == 0)
      sql_.sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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

 private:
  // Waits for another run's write as the wait allows: SQLite calls this with the number of
  // times it has been called for this lock; a nonzero answer tries again.
  static int busy(void* self, int count) {
    auto& connection = *static_cast<Connection*>(self);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) {
      connection.wait_started_ = now;
      if (connection.wait_.seconds > 0 && connection.wait_.on_wait) connection.wait_.on_wait();
    }
    if (connection.wait_.stop && connection.wait_.stop()) {
      connection.stopped_ = true;
      return 0;
    }
    std::chrono::duration<double> waited = now - connection.wait_started_;
    if (waited.count() >= connection.wait_.seconds) {
      connection.waited_out_ = true;
      return 0;
    }
    connection.sql_.sqlite3_sleep(count < 10 ? 2 : 20);
    return 1;
  }

  static std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }

  const LibSqlite& sql_;
  const std::string& shown_;
  const HistoryWait& wait_;
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
  bool stopped_ = false;
  bool waited_out_ = false;
  std::chrono::steady_clock::time_point wait_started_{};
};

// The UTC day of `seconds` since 1970.
std::int64_t day_of(std::int64_t seconds) {
  constexpr std::int64_t kDay = 86400;
  return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

class SqliteHistory : public HistoryStore {
 public:
  SqliteHistory(const std::string& real_path, const std::string& shown, bool recording,
                std::int64_t run_time, const HistoryWait& wait)
      : run_time_(run_time),
        sql_(lib(shown)),
        shown_(shown),
        wait_(wait),
        real_path_(real_path),
        main_(sql_, shown_, wait_) {
    main_.open(real_path, SQLITE_OPEN_READWRITE);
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
    has_schema_ = schema_version() == kHistorySchema;
    // In WAL mode a commit is made durable by the next checkpoint; a commit not yet written
    // back is lost with the machine's power, never half kept (docs/ARCHITECTURE.md).
    main_.exec("PRAGMA synchronous=NORMAL", Location::kOpenHistory);
    // A run that records holds the history from here to its commit: the pasts it reads are
    // the history its record is written against, and each area's rows are written as the
    // area is read (docs/ARCHITECTURE.md, "The history").
    if (recording) {
      main_.exec("BEGIN IMMEDIATE", Location::kRecordHistory);
      in_run_ = true;
    }
    // The whole file is checked by the first run of each UTC day; the others rely on
    // SQLite's checks of every page they read or write (docs/ARCHITECTURE.md, "The history").
    std::optional<std::int64_t> last_day;
    if (has_schema_) {
      std::pair<std::int64_t, std::int64_t> last = last_run();
      if (last.first != 0) last_day = day_of(last.second);
    }
    if (last_day == day_of(run_time)) return;
    // Last, once a new history has its schema and WAL mode, which another connection would
    // keep it from taking.
    if (wait.threads != nullptr) {
      // The whole file is checked on a connection of its own while the run reads its areas
      // (bench/README.md, "History checked beside the reading").
      checker_ = wait.threads->start_thread([this, real_path] { check_beside(real_path); });
    } else {
      check_file(main_.db());
    }
  }
  ~SqliteHistory() override {
    if (checker_.joinable()) checker_.join();
    main_.roll_back();  // a run not recorded records nothing
  }

  AreaSince since(const std::string& path, std::span<const RunSystem> now) override {
    std::unique_ptr<Connection> reader = take_reader();
    std::int64_t area_id = 0;
    std::vector<std::int64_t> ids;
    AreaPast past = read_past(*reader, path, Location::kReadHistory, &area_id, &ids);
    {
      std::lock_guard<std::mutex> hold(readers_lock_);
      readers_.push_back(std::move(reader));
    }
    AreaSince since = compare_with_past(past, now, run_time_);
    if (in_run_) {
      AreaWrites writes = writes_of(past, now);
      std::lock_guard<std::mutex> hold(lock_);
      // An area named twice in one run is written the second time against the rows the
      // first wrote, which only this connection sees.
      if (written_[path]++ == 0) {
        write_area(path, area_id, past, ids, writes, now, run_time_);
      } else {
        record_area(path, now, run_time_);
      }
    }
    return since;
  }

  void check() override {
    if (checker_.joinable()) checker_.join();
    if (check_failure_) throw *check_failure_;
  }

  void record(const RunRecord& run) override {
    check();
    std::lock_guard<std::mutex> hold(lock_);
    if (!in_run_) {
      main_.exec("BEGIN IMMEDIATE", Location::kRecordHistory);
      in_run_ = true;
    }
    try {
      if (!has_schema_) has_schema_ = schema_version() == kHistorySchema;
      Statement& add_run = main_.statement("INSERT INTO runs(at, areas) VALUES(?, ?)");
      main_.bind(add_run, 1, run.time);
      main_.bind(add_run, 2, static_cast<std::int64_t>(run.areas.size()));
      step_in_run(add_run);
      for (const RunArea& area : run.areas) {
        // The areas that since() was asked about are written already.
        auto written = written_.find(area.path);
        if (written != written_.end() && written->second > 0) {
          --written->second;
          continue;
        }
        record_area(area.path, area.systems, run.time);
      }
      main_.exec("COMMIT", Location::kCommitHistory);
      in_run_ = false;
      written_.clear();
    } catch (...) {
      main_.roll_back();
      in_run_ = false;
      throw;
    }
  }

 private:
  [[noreturn]] void refuse(const std::string& says) {
    throw Failure{code::kOutOfDomain, Location::kOpenHistory, says, shown_};
  }

  // A connection for reading a past: one that another area's reading has given back, or a
  // new one (each reading thread its own, so that the areas' pasts are read at once).
  std::unique_ptr<Connection> take_reader() {
    {
      std::lock_guard<std::mutex> hold(readers_lock_);
      if (!readers_.empty()) {
        std::unique_ptr<Connection> reader = std::move(readers_.back());
        readers_.pop_back();
        return reader;
      }
    }
    auto reader = std::make_unique<Connection>(sql_, shown_, wait_);
    reader->open(real_path_, SQLITE_OPEN_READWRITE);
    // Each page of an area's rows is read once: a small cache, so that the readers' caches
    // together stay small beside the run's own memory.
    reader->exec("PRAGMA cache_size=-256", Location::kReadHistory);
    return reader;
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
      throw Failure{failure_code(result), Location::kOpenHistory, failure_words(sql_, db, result),
                    shown_};
    }
    if (first != "ok") {
      throw Failure{
          code::kMediaError, Location::kOpenHistory,
          "is damaged (PRAGMA quick_check: " + first + "); move it aside and keep a new history",
          shown_};
    }
  }

  int schema_version() {
    Statement& version = main_.statement("PRAGMA user_version", Location::kOpenHistory);
    int found = main_.step(version, Location::kOpenHistory)
                    ? static_cast<int>(main_.integer(version, 0))
                    : 0;
    main_.step_done(version, Location::kOpenHistory);
    return found;
  }

  bool has_tables() {
    Statement& tables =
        main_.statement("SELECT count(*) FROM sqlite_master", Location::kOpenHistory);
    bool any = main_.step(tables, Location::kOpenHistory) && main_.integer(tables, 0) > 0;
    main_.step_done(tables, Location::kOpenHistory);
    return any;
  }

  // The last run recorded: its row's number (0: none) and its time.
  std::pair<std::int64_t, std::int64_t> last_run() {
    Statement& last = main_.statement("SELECT rowid, at FROM runs ORDER BY rowid DESC LIMIT 1",
                                      Location::kOpenHistory);
    std::pair<std::int64_t, std::int64_t> found{0, 0};
    if (main_.step(last, Location::kOpenHistory))
      found = {main_.integer(last, 0), main_.integer(last, 1)};
    main_.step_done(last, Location::kOpenHistory);
    return found;
  }

  // A new history: WAL, then the tables, in one transaction that another run making the
  // same file at once waits for (and then finds the schema made).
  void make_schema() {
    main_.exec("PRAGMA journal_mode=WAL", Location::kOpenHistory);
    main_.exec("BEGIN IMMEDIATE", Location::kOpenHistory);
    try {
      if (schema_version() == 0 && !has_tables()) {
        main_.exec(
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
      main_.exec("COMMIT", Location::kOpenHistory);
    } catch (...) {
      main_.roll_back();
      throw;
    }
  }

  // The area's id (0: none yet) and past, read on `db`.
  AreaPast read_past(Connection& db, const std::string& path, Location location,
                     std::int64_t* id = nullptr, std::vector<std::int64_t>* ids = nullptr) {
    AreaPast past;
    if (!has_schema_) return past;  // a new history, not recorded in (--no-record)
    Statement& area = db.statement("SELECT id, last_run FROM areas WHERE path = ?", location);
    db.bind(area, 1, path);
    std::int64_t area_id = 0;
    if (db.step(area, location)) {
      area_id = db.integer(area, 0);
      past.last_run = db.integer(area, 1);
    }
    db.step_done(area, location);
    if (id != nullptr) *id = area_id;
    if (area_id == 0) return past;
    Statement& systems = db.statement(
        "SELECT id, identity, key, via_gateway, posts, first_seen, last_seen FROM systems"
        " WHERE area = ? ORDER BY identity",
        location);
    db.bind(systems, 1, area_id);
    while (db.step(systems, location)) {
      const bool listed = db.is_null(systems, 6);
      past.systems.push_back({.identity = db.text(systems, 1),
                              .key = db.text(systems, 2),
                              .via_gateway = db.integer(systems, 3) != 0,
                              .posts = static_cast<std::uint64_t>(db.integer(systems, 4)),
                              .first_seen = db.integer(systems, 5),
                              .last_seen = listed ? *past.last_run : db.integer(systems, 6),
                              .in_last_run = listed});
      if (ids != nullptr) ids->push_back(db.integer(systems, 0));
    }
    return past;
  }

  // What a run writes of one area against its past: a row only for a system that is new,
  // came back, went or changed its posts.
  struct AreaWrites {
    std::vector<std::size_t> added;                            // of the run's systems
    std::vector<std::pair<std::size_t, std::size_t>> changed;  // (of the past's, the run's)
    std::vector<std::size_t> gone;                             // of the past's systems
  };

  static AreaWrites writes_of(const AreaPast& past, std::span<const RunSystem> now) {
    AreaWrites writes;
    const std::span<const KnownSystem> known(past.systems);
    const std::vector<std::size_t> known_order = by_identity(known);
    std::size_t k = 0;
    auto passed = [&writes, &known](std::size_t at) {
      if (known[at].in_last_run) writes.gone.push_back(at);
    };
    for (std::size_t n : by_identity(now)) {
      while (k < known_order.size() && known[known_order[k]].identity < now[n].identity)
        passed(known_order[k++]);
      if (k == known_order.size() || known[known_order[k]].identity != now[n].identity) {
        writes.added.push_back(n);
        continue;
      }
      const KnownSystem& before = known[known_order[k]];
      if (!before.in_last_run || before.posts != now[n].posts)
        writes.changed.push_back({known_order[k], n});
      ++k;
    }
    while (k < known_order.size()) passed(known_order[k++]);
    return writes;
  }

  // Steps a statement that writes in the run's transaction, which must still be open: a
  // failed write may have ended it, and nothing is then written outside it.
  void step_in_run(Statement& s) {
    if (sql_.sqlite3_get_autocommit(main_.db()) != 0) {
      throw Failure{code::kOtherError, Location::kRecordHistory,
                    "the run's transaction ended before its record", shown_};
    }
    main_.step_done(s, Location::kRecordHistory);
  }

  void add_change(std::int64_t system, std::int64_t at, const std::uint64_t* posts) {
    Statement& change = main_.statement("INSERT INTO changes(system, at, posts) VALUES(?, ?, ?)");
    main_.bind(change, 1, system);
    main_.bind(change, 2, at);
    posts != nullptr ? main_.bind(change, 3, static_cast<std::int64_t>(*posts))
                     : main_.bind_null(change, 3);
    step_in_run(change);
  }

  // Writes `writes` of the area at `path` (its id `area_id`, 0: none yet) for the run at
  // `time`, in the run's transaction on the connection that writes, under lock_.
  void write_area(const std::string& path, std::int64_t area_id, const AreaPast& past,
                  const std::vector<std::int64_t>& ids, const AreaWrites& writes,
                  std::span<const RunSystem> now, std::int64_t time) {
    if (area_id == 0) {
      Statement& add = main_.statement("INSERT INTO areas(path, last_run) VALUES(?, ?)");
      main_.bind(add, 1, path);
      main_.bind(add, 2, time);
      step_in_run(add);
      area_id = sql_.sqlite3_last_insert_rowid(main_.db());
    } else {
      Statement& update = main_.statement("UPDATE areas SET last_run = ? WHERE id = ?");
      main_.bind(update, 1, time);
      main_.bind(update, 2, area_id);
      step_in_run(update);
    }
    for (std::size_t n : writes.added) {
      const RunSystem& system = now[n];
      Statement& add = main_.statement(
          "INSERT INTO systems(area, identity, key, via_gateway, posts, first_seen)"
          " VALUES(?, ?, ?, ?, ?, ?)");
      main_.bind(add, 1, area_id);
      main_.bind(add, 2, system.identity);
      main_.bind(add, 3, system.key);
      main_.bind(add, 4, std::int64_t{system.via_gateway});
      main_.bind(add, 5, static_cast<std::int64_t>(system.posts));
      main_.bind(add, 6, time);
      step_in_run(add);
      add_change(sql_.sqlite3_last_insert_rowid(main_.db()), time, &system.posts);
    }
    for (auto [k, n] : writes.changed) {
      const RunSystem& system = now[n];
      Statement& update = main_.statement(
          "UPDATE systems SET posts = ?, key = ?, via_gateway = ?, last_seen = NULL"
          " WHERE id = ?");
      main_.bind(update, 1, static_cast<std::int64_t>(system.posts));
      main_.bind(update, 2, system.key);
      main_.bind(update, 3, std::int64_t{system.via_gateway});
      main_.bind(update, 4, ids[k]);
      step_in_run(update);
      add_change(ids[k], time, &system.posts);
    }
    for (std::size_t k : writes.gone) {
      Statement& gone = main_.statement("UPDATE systems SET last_seen = ? WHERE id = ?");
      main_.bind(gone, 1, *past.last_run);
      main_.bind(gone, 2, ids[k]);
      step_in_run(gone);
      add_change(ids[k], time, nullptr);
    }
  }

  // The area at `path` with the systems `now`, written against its past as the connection
  // that writes sees it (with what this run wrote before), under lock_.
  void record_area(const std::string& path, std::span<const RunSystem> now, std::int64_t time) {
    std::int64_t area_id = 0;
    std::vector<std::int64_t> ids;
    AreaPast past = read_past(main_, path, Location::kRecordHistory, &area_id, &ids);
    write_area(path, area_id, past, ids, writes_of(past, now), now, time);
  }

  std::int64_t run_time_;
  const LibSqlite& sql_;
  std::string shown_;
  HistoryWait wait_;
  std::string real_path_;
  Connection main_;  // the one that writes, closed last (after the readers)
  std::mutex lock_;  // held while main_ is used
  std::mutex readers_lock_;
  std::vector<std::unique_ptr<Connection>> readers_;  // given back by since(), for the next
  bool has_schema_ = false;
  bool in_run_ = false;  // the run's transaction is open (from the open, when recording)
  // The areas since() has written, by path, how many times each, for record().
  std::unordered_map<std::string, int> written_;
  std::thread checker_;                   // the check beside the run, while it runs
  std::optional<Failure> check_failure_;  // what it found
};

}  // namespace

bool history_available() {
  return true;
}

std::unique_ptr<HistoryStore> open_history(const std::string& real_path, const std::string& shown,
                                           bool recording, std::int64_t run_time,
                                           const HistoryWait& wait) {
  return std::make_unique<SqliteHistory>(real_path, shown, recording, run_time, wait);
}

}  // namespace quorvane
