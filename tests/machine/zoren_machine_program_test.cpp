// Runs the real zoren-machine program and talks to it over its pseudo-terminal, as a console would.
#include "link/line_checksum.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// Reads from `fd` into `buffer` until `done(buffer)` holds or the patience runs out.
bool readUntil(int fd, std::string& buffer, const std::function<bool(const std::string&)>& done) {
  const auto deadline = Clock::now() + kPatience;
  while (!done(buffer)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

std::vector<std::string> completeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The program, started with `arguments`, its standard output on a pipe; ended with SIGTERM.
class Program {
 public:
  explicit Program(std::vector<std::string> arguments) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, out[0]);
    arguments.insert(arguments.begin(), ZOREN_MACHINE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, ZOREN_MACHINE_PROGRAM, &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = out[0];
    if (spawned != 0) throw std::runtime_error("cannot start " ZOREN_MACHINE_PROGRAM);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    stop();
    ::close(output_);
  }

  // The first line of the standard output: the terminal's path.
  std::string terminalPath() {
    std::string text;
    if (!readUntil(output_, text, [](const std::string& t) { return t.find('\n') != std::string::npos; })) return {};
    return text.substr(0, text.find('\n'));
  }

  // Ends the program; true when it ended by itself on SIGTERM.
  bool stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// Opens the terminal as a console opens its serial port: raw, no echo.
int openAsSerialPort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  termios mode{};
  ::tcgetattr(fd, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(fd, TCSANOW, &mode);
  return fd;
}

void writeLine(int fd, const std::string& line) {
  const std::string bytes = line + "\r\n";
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(ZorenMachineProgram, AnswersQueriesAndCountsCoinsOnItsPseudoTerminal) {
  const auto link = std::filesystem::temp_directory_path() / ("zoren-machine-test-" + std::to_string(::getpid()));
  Program program({"--link", link.string(), "--coins-per-second", "40", "--coins-per-load", "0",
                   "--report-interval", "50"});
  const std::string path = program.terminalPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link), path);

  const int port = openAsSerialPort(link.string());
  ASSERT_GE(port, 0);
  std::string received;

  writeLine(port, "P?");
  const std::string reverseTime = zoren::link::withLineChecksum("P0A") + "\r\n";
  EXPECT_TRUE(readUntil(port, received, [&](const std::string& t) { return t.find(reverseTime) != std::string::npos; }));

  received.clear();
  writeLine(port, "M=1");
  const std::string motorRuns = zoren::link::withLineChecksum("M1");
  // Counts grow: the pieces of all six channels in the latest report exceed those of the first
  // report after "M1".
  const auto piecesOf = [](const std::string& report) {
    unsigned long pieces = 0;
    for (std::size_t channel = 0; channel < 6; ++channel) pieces += std::stoul(report.substr(1 + 8 * channel, 6), nullptr, 16);
    return pieces;
  };
  const auto countsGrew = [&](const std::string& text) {
    std::vector<std::string> reports;
    bool motorReported = false;
    for (const std::string& line : completeLines(text)) {
      if (line == motorRuns) motorReported = true;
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
