// The description of a private cluster that scripts/test-cluster.sh writes (STATE/cluster.env),
// and the configuration of a console on one of its databases. Shared by the central tests, the
// central benchmark and the load test.
#pragma once

#include "central/central_config.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace zoren::central::testing {

struct ClusterEnv {
  std::string port;
  std::string password;

  // Reads STATE/cluster.env; std::runtime_error naming `hint` when there is none.
  static ClusterEnv read(const std::string& state, const std::string& hint) {
    std::ifstream file(state + "/cluster.env");
    if (!file) throw std::runtime_error("no test cluster in " + state + ": " + hint);
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(file, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return {values.at("PORT"), values.at("PASSWORD")};
  }

  // A console named `console` on `database`, switched on, with the cluster's password.
  CentralConfig config(const std::string& database, const std::string& console) const {
    CentralConfig config;
    config.enabled = true;
    config.connection = "host=127.0.0.1 port=" + port + " user=zoren dbname=" + database;
    config.password = password;
    config.consoleName = console;
    config.connectTimeoutSeconds = 5;
    return config;
  }
};

}  // namespace zoren::central::testing
