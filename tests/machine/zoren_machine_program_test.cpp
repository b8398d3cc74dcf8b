// Runs the real zoren-machine program and talks to it over its pseudo-terminal, as a console would.
#include "link/line_checksum.h"
#include "tests/support/machine_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using zoren::testing::MachineProgram;
using zoren::testing::readUntil;

// Splits text at CR LF into complete lines and leaves out a trailing piece without CR LF, so a
// report that is still arriving is not checked yet.
std::vector<std::string> completeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Opens the terminal as a console opens its serial port: raw, no echo.
int openAsSerialPort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  // A negative descriptor from open is returned unchanged for the caller to check.
  if (fd < 0) return fd;
  // cfmakeraw turns off echo and line translation, so CR LF reaches the program exactly as
  // written.
  termios mode{};
  ::tcgetattr(fd, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(fd, TCSANOW, &mode);
  return fd;
}

void writeLine(int fd, const std::string& line) {
  const std::string bytes = line + "\r\n";
  // The whole line must go out in one write call.
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The link name carries the process id, so concurrent runs use different names. The program must
// make the link a symbolic link to its terminal and remove it when stopped; symlink_status checks
// this without following the link.
TEST(ZorenMachineProgram, AnswersQueriesAndCountsCoinsOnItsPseudoTerminal) {
  const auto link = std::filesystem::temp_directory_path() / ("zoren-machine-test-" + std::to_string(::getpid()));
  MachineProgram program(ZOREN_MACHINE_PROGRAM, {"--link", link.string(), "--coins-per-second", "40",
                                                 "--coins-per-load", "0", "--report-interval", "50"});
  const std::string path = program.terminalPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link), path);

  const int port = openAsSerialPort(link.string());
  ASSERT_GE(port, 0);
  std::string received;

  writeLine(port, "P?");
  const std::string reverseTime = zoren::link::withLineChecksum("P0A") + "\r\n";
  EXPECT_TRUE(
      readUntil(port, received, [&](const std::string& t) { return t.find(reverseTime) != std::string::npos; }));

  received.clear();
  writeLine(port, "M=1");
  const std::string motorRuns = zoren::link::withLineChecksum("M1");
  // Counts grow: the pieces of all six channels in the latest report exceed those of the first
  // report after "M1".
  const auto piecesOf = [](const std::string& report) {
    unsigned long pieces = 0;
    for (std::size_t channel = 0; channel < 6; ++channel)
      pieces += std::stoul(report.substr(1 + 8 * channel, 6), nullptr, 16);
    return pieces;
  };
  const auto countsGrew = [&](const std::string& text) {
    std::vector<std::string> reports;
    bool motorReported = false;
    for (const std::string& line : completeLines(text)) {
      if (line == motorRuns) motorReported = true;
      // A valid report is 57 characters: 55 of data followed by a 2-character checksum that
      // lineChecksum must reproduce. Only reports after the M1 answer are kept, so growth is
      // measured from the motor start.
      if (motorReported && line.size() == 57 && line[0] == 'U' &&
          zoren::link::lineChecksum(line.substr(0, 55)) == line.substr(55)) {
        reports.push_back(line);
      }
    }
    return reports.size() >= 2 && piecesOf(reports.back()) > piecesOf(reports.front());
  };
  EXPECT_TRUE(readUntil(port, received, countsGrew)) << received;

  ::close(port);
  EXPECT_TRUE(program.stop());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
