// The sender: a thread with its own connection that pushes a console's journal to the central
// database, in order, in batches, and never holds up the console.
//
// On each connection it takes the console's position from the server (see passOnce: a server
// rebuilt from nothing gets the whole journal again, a server ahead of the acknowledgement gets
// nothing twice; a server ahead of the whole journal is refused, since another console must be
// sending under the same name). After start() it reads the done entries past the acknowledged position, applies them
// with a CentralWriter (at most kBatchEntries a transaction) and records each acknowledged position with the entry
// source (the journal's zmeny.ack). Then it waits for notify() (the console calls it after each save) or, idle,
// refreshes its contact with the server now and then. When the server is away or refuses, it drops the connection and
// tries again after a back-off that starts at timing.firstRetry and doubles up to timing.maxRetry; the console goes on
// saving meanwhile and the entries wait in its journal. A database with a newer schema is never written to; the sender
// keeps asking at the longest back-off, in case the program is updated.
//
// notify() and status() only take a lock that the thread never holds across the network or the
// disk, so the caller is never blocked. stop() cancels a running command and waits for the
// thread (a connection attempt in progress may hold it up to the connect timeout).
#pragma once

#include "central/central_config.h"
#include "central/entry_source.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zoren::central {

class Connection;

struct SenderStatus {
  enum class State { off, connected, away };
  State state = State::off;
  std::uint64_t waiting = 0;                  // done entries the server has not acknowledged
  std::optional<std::int64_t> lastSuccessMs;  // when it last did (ms since the Unix epoch, UTC)
  std::string lastError;                      // in Czech; empty after a success

  bool operator==(const SenderStatus&) const = default;
};

struct SenderTiming {
  std::chrono::milliseconds firstRetry{1000};
  std::chrono::milliseconds maxRetry{60000};
  std::chrono::milliseconds idleContact{60000};  // the contact is refreshed this often while idle
  std::function<std::int64_t()> clockMs;         // the time of a success; the system clock when empty
};

class Sender {
 public:
  static constexpr std::size_t kBatchEntries = 1000;
  // Read ahead of what is sent at most this many entries; beyond, entries are only counted.
  static constexpr std::size_t kQueuedEntries = 5000;

  Sender(CentralConfig config, std::unique_ptr<EntrySource> source, SenderTiming timing = {});
  ~Sender();
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  // Starts the thread; with the config off (or no console name) nothing is started.
  void start();
  void stop();
  // Wakes the thread to look for new entries.
  void notify();
  SenderStatus status() const;
  // Called on the sender's thread each time the status changed (set before start()).
  std::function<void()> onStatusChanged;

 private:
  void run();
  bool passOnce();
  void readAhead();
  bool journalReaches(std::uint64_t sequence);
  void connect();
  void dropConnection();
  void publish(const std::function<void(SenderStatus&)>& change);
  // Waits until notified, stopped or `duration` passed.
  void waitFor(std::chrono::milliseconds duration);
  void backOff(std::chrono::milliseconds duration);
  std::int64_t nowMs() const;

  const CentralConfig config_;
  const std::unique_ptr<EntrySource> source_;
  const SenderTiming timing_;

  mutable std::mutex mutex_;  // guards what follows up to the thread
  std::condition_variable wake_;
  bool stopping_ = false;
  bool notified_ = false;
  SenderStatus status_;
  std::mutex connectionMutex_;  // guards connection_ against stop()'s cancel
  std::unique_ptr<Connection> connection_;
  std::thread thread_;

  // The thread's own.
  struct Work;
  std::unique_ptr<Work> work_;
};

}  // namespace zoren::central
