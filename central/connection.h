// One libpq connection to the central database: opened from a CentralConfig with its failure
// told apart in plain Czech (connection_failure.h), and the few calls the central side makes:
// commands with text parameters, results read as text, COPY in and out.
//
// A Connection is used by one thread at a time; cancel() alone may be called from another thread
// (it asks the server to stop the command that is running).
#pragma once

#include "central/central_config.h"
#include "central/central_error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace zoren::central {

// A command's rows, read as text.
class Result {
 public:
  explicit Result(pg_result* result);
  ~Result();
  Result(Result&& other) noexcept;
  Result& operator=(Result&&) = delete;
  Result(const Result&) = delete;

  int rows() const;
  bool isNull(int row, int column) const;
  std::string text(int row, int column) const;
  pg_result* raw() const { return result_; }

 private:
  pg_result* result_;
};

using Parameter = std::optional<std::string>;  // nullopt: SQL NULL

class Connection {
 public:
  // Connects (blocking, up to the config's timeout); CentralError with the failure told apart.
  explicit Connection(const CentralConfig& config);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A command; CentralError (Failure::lost when the connection broke, else Failure::other with
  // the server's message) when it fails.
  Result exec(const std::string& sql, const std::vector<Parameter>& parameters = {});
  // COPY … FROM STDIN with `data` in COPY's text format.
  void copyIn(const std::string& copySql, const std::string& data);
  // COPY … TO STDOUT: each line of COPY's text format (without its line end) to `line`.
  void copyOut(const std::string& copySql, const std::function<void(std::string_view line)>& line);

  // The server's version as libpq tells it (150018 for 15.18).
  int serverVersion() const;
  // Asks the server to stop the command running on this connection; any thread.
  void cancel();

 private:
  [[noreturn]] void fail(const std::string& what) const;

  pg_conn* conn_ = nullptr;
  std::string password_;  // only to keep it out of messages
  std::mutex cancelMutex_;
  pg_cancel* cancel_ = nullptr;
};

// COPY's text format: `value` with backslash, tab, line feed and carriage return escaped; NUL
// bytes, which no text column can hold, left out. A null parameter is written "\N".
void appendCopyText(std::string& line, std::string_view value);
void appendCopyField(std::string& line, const Parameter& value);

// `text` with every occurrence of `password` replaced by "***" (nothing when it is empty).
std::string withoutPassword(std::string text, const std::string& password);

}  // namespace zoren::central
