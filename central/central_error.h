// The errors of the central database, each with a message in plain Czech for the administrator
// (never holding the password).
#pragma once

#include <stdexcept>
#include <string>

namespace zoren::central {

enum class Failure {
  hostNotFound,     // the server's name does not resolve
  refused,          // nothing listens at that address and port
  noAnswer,         // no answer in time, or the network does not reach the server
  wrongPassword,    // the password or the user name is not accepted
  passwordMissing,  // the server asks for a password and none is set
  accessRefused,    // the server's access rules turn this computer or user away
  databaseMissing,  // no database of that name on the server
  tls,              // the encrypted connection could not be made
  schemaNewer,      // the database was set up by a newer program
  badSetting,       // the connection text itself cannot be read
  lost,             // the connection broke during work
  other,            // anything else: the message carries the server's or libpq's text
};

class CentralError : public std::runtime_error {
 public:
  CentralError(Failure failure, const std::string& message) : std::runtime_error(message), failure_(failure) {}
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
};

}  // namespace zoren::central
