/*
 * Runs a program as a child process whose standard output goes into a pipe, reads that pipe until
 * a test-supplied condition holds or a deadline passes, and ends the child with SIGTERM.
 * terminalPath reads from the pipe the constructor opened, and the destructor calls stop before
 * closing the pipe.
 */
#include "tests/support/machine_program.h"

#include <chrono>
#include <stdexcept>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zoren::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

}  // namespace

bool readUntil(int fd, std::string& buffer, const std::function<bool(const std::string&)>& done) {
  const auto deadline = Clock::now() + kPatience;
  while (!done(buffer)) {
    // The poll timeout is whatever remains of the single ten-second deadline, so a slow trickle of
    // bytes cannot stretch the wait; a poll that times out or fails loops back, and the next pass
    // finds no time left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read of 0 means the child closed its output; a read error also gives up.
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

MachineProgram::MachineProgram(const std::string& program, std::vector<std::string> arguments) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addclose(&actions, out[0]);
  // argv[0] is the program path itself; the char pointers in argv point into arguments, which
  // stays alive through posix_spawn.
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  output_ = out[0];
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

MachineProgram::~MachineProgram() {
  stop();
  ::close(output_);
}

std::string MachineProgram::terminalPath() {
  std::string text;
  // Reads may bring more than one line; only the text before the first newline is returned, and
  // the rest is dropped with text.
  if (!readUntil(output_, text, [](const std::string& t) { return t.find('\n') != std::string::npos; })) return {};
  return text.substr(0, text.find('\n'));
}

bool MachineProgram::stop() {
  // pid_ is -1 after a failed start or an earlier stop, so a second call returns false without
  // signalling.
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child that leaves SIGTERM unhandled ends by signal, so this is true only when the program
  // catches the signal and exits with 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zoren::testing
