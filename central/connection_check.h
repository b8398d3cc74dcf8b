// "Vyzkoušet spojení" of the settings page: connects as the sender would and says in plain
// Czech whether it works and, if not, why (connection_failure.h). Blocking, up to the connect
// timeout: the window runs it under its busy cursor. The database is only read.
#pragma once

#include "central/central_config.h"

#include <string>

namespace zoren::central {

struct ConnectionCheck {
  bool ok = false;
  std::string message;  // in Czech, for the settings page; never holds the password
};

ConnectionCheck testConnection(const CentralConfig& config);

}  // namespace zoren::central
