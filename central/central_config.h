// How a console reaches the site's central database: what the settings page keeps and what the
// sender and the connection test are given.
#pragma once

#include <string>

namespace zoren::central {

struct CentralConfig {
  bool enabled = false;  // off: no connection is ever made
  // A libpq connection string ("host=… dbname=… user=… sslmode=…") or URI
  // ("postgresql://user@host/db?sslmode=require"). It should not hold the password.
  std::string connection;
  // Kept apart from the connection text; never written to a log or into a message.
  std::string password;
  // The console's name within the site, unique among its consoles; every row it sends is keyed
  // by it.
  std::string consoleName;
  int connectTimeoutSeconds = 10;

  bool operator==(const CentralConfig&) const = default;
};

}  // namespace zoren::central
