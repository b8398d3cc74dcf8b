// The zoren-machine program run as a child process, as a person runs it beside the console: it
// serves the machine stand-in on a pseudo-terminal whose path is the first line of its output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zoren::testing {

// Reads from `fd` into `buffer` until `done(buffer)` holds or ten seconds have passed; false when
// the time ran out or the file ended first.
bool readUntil(int fd, std::string& buffer, const std::function<bool(const std::string&)>& done);

class MachineProgram {
 public:
  // Starts `program` with `arguments`, its standard output on a pipe. Throws std::runtime_error
  // when it cannot be started.
  MachineProgram(const std::string& program, std::vector<std::string> arguments);
  MachineProgram(const MachineProgram&) = delete;
  MachineProgram& operator=(const MachineProgram&) = delete;
  ~MachineProgram();

  // The first line of the standard output: the terminal's path; empty when none came.
  std::string terminalPath();

  // Ends the program with SIGTERM; true when it then ended by itself with status 0.
  bool stop();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

}  // namespace zoren::testing
