// A pseudo-terminal pair in raw mode that stands in for a serial cable: the code under test opens
// slavePath() as its serial port, the test reads and writes the master side.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace zoren::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();  // throws std::runtime_error when no pair can be had
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  [[nodiscard]] QString slavePath() const { return slavePath_; }

  void writeToSlave(const QByteArray& bytes);
  // The far end goes away, as when the cable is pulled: the master side is closed, so the slave
  // side reads hang-up.
  void hangUp();
  // What the slave side has written, read until `expectedSize` bytes have come or `timeout`
  // passes, whichever is first; runs the Qt event loop meanwhile so that the code under test
  // goes on working.
  QByteArray readFromSlave(qsizetype expectedSize, std::chrono::milliseconds timeout);

 private:
  int master_ = -1;
  int slave_ = -1;  // held open so the pair survives the port being closed and opened again
  QString slavePath_;
};

}  // namespace zoren::testing
