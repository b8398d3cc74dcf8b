// The private PostgreSQL cluster the ctest fixture started (scripts/test-cluster.sh), as the
// central tests use it: a fresh database per test, the configuration of a console on it, and the
// server stopped and started again.
#pragma once

#include "central/central_config.h"
#include "central/connection.h"
#include "cluster_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zoren::central::testing {

class TestCluster {
 public:
  static TestCluster& instance() {
    static TestCluster cluster;
    return cluster;
  }

  const std::string& port() const { return env_.port; }
  const std::string& password() const { return env_.password; }
  CentralConfig config(const std::string& database, const std::string& console) const {
    return env_.config(database, console);
  }

  // A new, empty database named after the running test (an old one of that name is dropped).
  std::string freshDatabase(const std::string& suffix = "") {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_";
    for (char c : std::string(test->test_suite_name()) + "_" + test->name() + suffix) {
      name += static_cast<char>(std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_');
    }
    name = name.substr(0, 60);
    Connection admin(config("postgres", ""));
    admin.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + name);
    return name;
  }

  void pause() { run("pause"); }
  void resume() { run("resume"); }

 private:
  TestCluster()
      : env_(ClusterEnv::read(ZOREN_TEST_CLUSTER_STATE,
                              "run the central tests through ctest (label central), or start one with "
                              "scripts/test-cluster.sh start " ZOREN_TEST_CLUSTER_STATE)) {}

  void run(const std::string& command) {
    const std::string line =
        "'" ZOREN_TEST_CLUSTER_SCRIPT "' " + command + " '" ZOREN_TEST_CLUSTER_STATE "' >/dev/null";
    if (std::system(line.c_str()) != 0) throw std::runtime_error("test cluster: " + command + " failed");
  }

  ClusterEnv env_;
};

}  // namespace zoren::central::testing
