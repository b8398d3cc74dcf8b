// Serves the machine stand-in on a pseudo-terminal, so a console (or a terminal program) can open
// the slave side as its serial port. Lines the console writes reach the machine's command reader;
// the machine's lines are written to the master side. The slave stays open here as well, so the
// console may close and reopen the port as often as it likes. Lines that nobody reads are dropped
// rather than piling up: a real line loses what no one listens to.
#pragma once

#include "machine/machine.h"

#include <QString>

#include <memory>

class QSocketNotifier;

namespace zoren::machine {

class PtyServer {
 public:
  // Opens a pair in raw mode (no echo, no CR/LF translation) and connects `machine`, which must
  // outlive the server. Throws std::runtime_error when no pair can be had.
  explicit PtyServer(Machine& machine);
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;
  ~PtyServer();

  [[nodiscard]] QString slavePath() const { return slavePath_; }

 private:
  void readCommands();
  void transmit(const std::string& bytes);

  Machine& machine_;
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zoren::machine
