#include "central/connection.h"

#include "central/connection_failure.h"

#include <algorithm>
#include <clocale>
#include <exception>
#include <string_view>

#include <libpq-fe.h>
#include <locale.h>

namespace zoren::central {
namespace {

// libpq's own messages in the C locale for as long as this lives (this thread only), so that
// connection_failure.h can tell them apart whatever language the console runs in.
class CMessagesOnThisThread {
 public:
  CMessagesOnThisThread()
      : c_(newlocale(LC_MESSAGES_MASK, "C", locale_t{})), previous_(c_ != locale_t{} ? uselocale(c_) : locale_t{}) {}
  ~CMessagesOnThisThread() {
    if (c_ == locale_t{}) return;  // no C locale could be made: the messages stayed as they were
    uselocale(previous_);
    freelocale(c_);
  }
  CMessagesOnThisThread(const CMessagesOnThisThread&) = delete;
  CMessagesOnThisThread& operator=(const CMessagesOnThisThread&) = delete;

 private:
  locale_t c_;
  locale_t previous_;
};

std::string errorText(const PGconn* conn) {
  const char* text = PQerrorMessage(conn);
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

Result::Result(pg_result* result) : result_(result) {}
Result::~Result() { PQclear(result_); }
Result::Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
int Result::rows() const { return PQntuples(result_); }
bool Result::isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
std::string Result::text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

Connection::Connection(const CentralConfig& config) : password_(config.password) {
  const CMessagesOnThisThread cMessages;
  {
    char* parseError = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(config.connection.c_str(), &parseError);
    if (parsed == nullptr) {
      const std::string text = parseError != nullptr ? parseError : "";
      PQfreemem(parseError);
      throw settingFailure(text, config.password);
    }
    PQconninfoFree(parsed);
  }
  const std::string timeout = std::to_string(config.connectTimeoutSeconds);
  // Later values win: the connection text overrides the defaults before it, the separate
  // password overrides one written in the text.
  std::vector<const char*> keywords = {"connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
                                       "keepalives_count", "application_name", "dbname"};
  std::vector<const char*> values = {timeout.c_str(), "1", "30", "10", "3", "zoren", config.connection.c_str()};
  if (!config.password.empty()) {
    keywords.push_back("password");
    values.push_back(config.password.c_str());
  }
  keywords.push_back("client_encoding");
  values.push_back("UTF8");
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
  if (conn_ == nullptr) throw CentralError(Failure::other, "Pro spojení se serverem nezbyla paměť.");
  if (PQstatus(conn_) != CONNECTION_OK) {
    const CentralError failure = connectFailure(errorText(conn_), PQconnectionNeedsPassword(conn_) != 0, password_);
    PQfinish(conn_);
    throw failure;
  }
  // The server's notices ("… already exists, skipping") are no one's business on the console.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  cancel_ = PQgetCancel(conn_);
}

Connection::~Connection() {
  {
    const std::lock_guard lock(cancelMutex_);
    if (cancel_ != nullptr) PQfreeCancel(cancel_);
    cancel_ = nullptr;
  }
  PQfinish(conn_);
}

void Connection::fail(const std::string& what) const {
  const CMessagesOnThisThread cMessages;
  std::string text = errorText(conn_);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  text = withoutPassword(text, password_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    throw CentralError(Failure::lost, "Spojení se serverem se přerušilo: " + text);
  }
  throw CentralError(Failure::other, what + ": " + text);
}

Result Connection::exec(const std::string& sql, const std::vector<Parameter>& parameters) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const Parameter& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
  // Without parameters through the simple protocol, which also runs several commands in one text.
  PGresult* raw = values.empty() ? PQexec(conn_, sql.c_str())
                                 : PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
  Result result(raw);
  const ExecStatusType status = PQresultStatus(raw);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("Server odmítl příkaz");
  return result;
}

void Connection::copyIn(const std::string& copySql, const std::string& data) {
  {
    const Result start(PQexec(conn_, copySql.c_str()));
    if (PQresultStatus(start.raw()) != PGRES_COPY_IN) fail("Server odmítl zápis dávky");
  }
  constexpr std::size_t kChunk = 1 << 18;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const std::size_t size = std::min(kChunk, data.size() - at);
    if (PQputCopyData(conn_, data.data() + at, static_cast<int>(size)) != 1) fail("Dávku nelze odeslat");
  }
  if (PQputCopyEnd(conn_, nullptr) != 1) fail("Dávku nelze odeslat");
  bool failed = false;
  while (PGresult* raw = PQgetResult(conn_)) {
    const Result end(raw);
    if (PQresultStatus(raw) != PGRES_COMMAND_OK) failed = true;
  }
  if (failed) fail("Server odmítl zápis dávky");
}

void Connection::copyOut(const std::string& copySql, const std::function<void(std::string_view line)>& line) {
  {
    const Result start(PQexec(conn_, copySql.c_str()));
    if (PQresultStatus(start.raw()) != PGRES_COPY_OUT) fail("Server odmítl čtení");
  }
  // A failure of `line` stops the calls, not the reading: the rest is read and dropped, so that
  // the connection stays usable.
  std::exception_ptr lineFailure;
  for (;;) {
    char* buffer = nullptr;
    const int size = PQgetCopyData(conn_, &buffer, 0);
    if (size < 0) break;
    std::string_view text(buffer, static_cast<std::size_t>(size));
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (!lineFailure) {
      try {
        line(text);
      } catch (...) {
        lineFailure = std::current_exception();
      }
    }
    PQfreemem(buffer);
  }
  bool failed = false;
  while (PGresult* raw = PQgetResult(conn_)) {
    const Result end(raw);
    if (PQresultStatus(raw) != PGRES_COMMAND_OK) failed = true;
  }
  if (failed) fail("Server odmítl čtení");
  if (lineFailure) std::rethrow_exception(lineFailure);
}

int Connection::serverVersion() const { return PQserverVersion(conn_); }

void Connection::cancel() {
  const std::lock_guard lock(cancelMutex_);
  if (cancel_ == nullptr) return;
  char error[256];
  PQcancel(cancel_, error, sizeof error);
}

void appendCopyText(std::string& line, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\0': break;
      default: line += c;
    }
  }
}

void appendCopyField(std::string& line, const Parameter& value) {
  if (value) {
    appendCopyText(line, *value);
  } else {
    line += "\\N";
  }
}

std::string withoutPassword(std::string text, const std::string& password) {
  if (password.empty()) return text;
  for (std::size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3)) {
    text.replace(at, password.size(), "***");
  }
  return text;
}

}  // namespace zoren::central
