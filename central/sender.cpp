#include "central/sender.h"

#include "central/central_writer.h"
#include "central/connection.h"
#include "central/schema.h"

#include <algorithm>
#include <deque>
#include <exception>

namespace zoren::central {

struct Sender::Work {
  std::unique_ptr<CentralWriter> writer;
  std::deque<journal::Entry> queue;  // read, not yet acknowledged, in order
  bool started = false;              // the acknowledged position has been read
  std::uint64_t acknowledged = 0;
  std::uint64_t readUpTo = 0;       // the last sequence read (queued or only counted)
  std::uint64_t countedBeyond = 0;  // entries after the queue, counted but not kept
  std::chrono::milliseconds backoff{0};
  std::chrono::steady_clock::time_point lastContact{};
};

Sender::Sender(CentralConfig config, std::unique_ptr<EntrySource> source, SenderTiming timing)
    : config_(std::move(config)),
      source_(std::move(source)),
      timing_(std::move(timing)),
      work_(std::make_unique<Work>()) {
  work_->backoff = timing_.firstRetry;
}

Sender::~Sender() { stop(); }

void Sender::start() {
  if (!config_.enabled || thread_.joinable()) return;
  if (config_.consoleName.empty()) {
    const std::lock_guard lock(mutex_);
    status_.state = SenderStatus::State::away;
    status_.lastError = "Konzole nemá v nastavení jméno, pod kterým by ji centrála znala.";
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    stopping_ = false;
    status_.state = SenderStatus::State::away;
  }
  thread_ = std::thread([this] { run(); });
}

void Sender::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  {
    const std::lock_guard lock(connectionMutex_);
    if (connection_) connection_->cancel();
  }
  if (thread_.joinable()) thread_.join();
}

void Sender::notify() {
  {
    const std::lock_guard lock(mutex_);
    notified_ = true;
  }
  wake_.notify_all();
}

SenderStatus Sender::status() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

std::int64_t Sender::nowMs() const {
  if (timing_.clockMs) return timing_.clockMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Sender::publish(const std::function<void(SenderStatus&)>& change) {
  bool changed = false;
  {
    const std::lock_guard lock(mutex_);
    const SenderStatus before = status_;
    change(status_);
    changed = !(status_ == before);
  }
  if (changed && onStatusChanged) onStatusChanged();
}

void Sender::waitFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, duration, [&] { return stopping_ || notified_; });
  notified_ = false;
}

// Waits out a back-off; a save meanwhile only updates the count of waiting entries.
void Sender::backOff(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, deadline, [&] { return stopping_ || notified_; });
      if (stopping_ || !notified_) return;
      notified_ = false;
    }
    try {
      if (work_->started) readAhead();
      publish([&](SenderStatus& status) { status.waiting = work_->queue.size() + work_->countedBeyond; });
    } catch (const std::exception&) {
      // The journal's error is shown after the next attempt.
    }
  }
}

void Sender::connect() {
  auto connection = std::make_unique<Connection>(config_);
  ensureSchema(*connection);
  work_->writer = std::make_unique<CentralWriter>(*connection, config_.consoleName);
  const std::lock_guard lock(connectionMutex_);
  connection_ = std::move(connection);
}

void Sender::dropConnection() {
  work_->writer.reset();
  std::unique_ptr<Connection> old;
  {
    const std::lock_guard lock(connectionMutex_);
    old = std::move(connection_);
  }
}

// Reads what the journal holds past what was read: into the queue while it has room and nothing
// was only counted, else counted. An empty queue with counted entries is filled again from the
// acknowledged position.
void Sender::readAhead() {
  Work& work = *work_;
  if (work.queue.empty() && work.countedBeyond > 0) {
    std::vector<journal::Entry> entries = source_->readDone(work.acknowledged, kQueuedEntries);
    for (journal::Entry& entry : entries) {
      if (entry.sequence <= work.readUpTo) {
        --work.countedBeyond;
      } else {
        work.readUpTo = entry.sequence;
      }
      work.queue.push_back(std::move(entry));
    }
    if (entries.size() < kQueuedEntries) work.countedBeyond = 0;  // the journal ended
  }
  for (;;) {
    const bool room = work.countedBeyond == 0 && work.queue.size() < kQueuedEntries;
    const std::size_t want = room ? kQueuedEntries - work.queue.size() : kBatchEntries;
    std::vector<journal::Entry> entries = source_->readDone(work.readUpTo, want);
    if (entries.empty()) return;
    work.readUpTo = entries.back().sequence;
    if (room) {
      for (journal::Entry& entry : entries) work.queue.push_back(std::move(entry));
    } else {
      work.countedBeyond += entries.size();
    }
    if (entries.size() < want) return;
  }
}

// Whether the journal holds an entry at or past `sequence` beyond the acknowledged position: a
// server ahead of the acknowledgement must have had its entries from this journal.
bool Sender::journalReaches(std::uint64_t sequence) {
  std::uint64_t after = work_->acknowledged;
  for (;;) {
    const std::vector<journal::Entry> entries = source_->readDone(after, kBatchEntries);
    if (entries.empty()) return false;
    if (entries.back().sequence >= sequence) return true;
    after = entries.back().sequence;
  }
}

// One round: read, connect if needed, send one batch. True when more is to be sent at once.
bool Sender::passOnce() {
  Work& work = *work_;
  if (!work.started) {
    work.acknowledged = source_->acknowledged();
    work.readUpTo = work.acknowledged;
    work.started = true;
  }
  readAhead();
  publish([&](SenderStatus& status) { status.waiting = work.queue.size() + work.countedBeyond; });
  if (!work.writer) {
    connect();
    // The server's position is the record of what it holds. Behind the acknowledged one (a
    // database lost and set up anew), the journal is sent again from there and rebuilds it;
    // ahead (an acknowledgement lost in a crash), what it holds is not sent again.
    const std::uint64_t server = work.writer->position();
    if (server > work.acknowledged && !journalReaches(server)) {
      throw CentralError(Failure::other,
                         "Centrála už má od konzole „" + config_.consoleName + "“ záznamy až po č. " +
                             std::to_string(server) +
                             ", ale deník této konzole končí dřív: totéž jméno nejspíš používá jiná konzole, "
                             "nebo byl deník této konzole založen znovu. Dejte této konzoli jiné jméno.");
    }
    if (server != work.acknowledged) {
      work.queue.clear();
      work.countedBeyond = 0;
      work.acknowledged = server;
      work.readUpTo = server;
      source_->acknowledge(server);
      readAhead();
      publish([&](SenderStatus& status) { status.waiting = work.queue.size() + work.countedBeyond; });
    }
  }

  const auto now = std::chrono::steady_clock::now();
  if (work.queue.empty() && now - work.lastContact < timing_.idleContact) return false;
  const std::size_t count = std::min(kBatchEntries, work.queue.size());
  const std::vector<journal::Entry> batch(work.queue.begin(), work.queue.begin() + static_cast<std::ptrdiff_t>(count));
  const std::uint64_t position = work.writer->apply(batch);
  work.lastContact = now;
  if (position > work.acknowledged) {
    source_->acknowledge(position);
    work.acknowledged = position;
  }
  while (!work.queue.empty() && work.queue.front().sequence <= position) work.queue.pop_front();
  work.backoff = timing_.firstRetry;
  const std::int64_t at = nowMs();
  publish([&](SenderStatus& status) {
    status.state = SenderStatus::State::connected;
    status.waiting = work.queue.size() + work.countedBeyond;
    status.lastSuccessMs = at;
    status.lastError.clear();
  });
  return !work.queue.empty() || work.countedBeyond > 0 || count == kBatchEntries;
}

void Sender::run() {
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) break;
      notified_ = false;
    }
    std::optional<std::string> failure;
    bool newerSchema = false;
    try {
      if (passOnce()) continue;
    } catch (const CentralError& error) {
      failure = error.what();
      newerSchema = error.failure() == Failure::schemaNewer;
    } catch (const std::exception& error) {
      failure = error.what();  // the journal's own errors, in Czech
    }
    if (!failure) {
      waitFor(timing_.idleContact);
      continue;
    }
    dropConnection();
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) break;  // a command cancelled by stop() is no failure to show
    }
    publish([&](SenderStatus& status) {
      status.state = SenderStatus::State::away;
      status.lastError = *failure;
    });
    const std::chrono::milliseconds wait = newerSchema ? timing_.maxRetry : work_->backoff;
    work_->backoff = std::min(work_->backoff * 2, timing_.maxRetry);
    backOff(wait);
  }
  dropConnection();
}

}  // namespace zoren::central
