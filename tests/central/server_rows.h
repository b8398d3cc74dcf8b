// Reading the central database in the tests: one value, or a column of values, of a query.
#pragma once

#include "central/connection.h"

#include <string>
#include <vector>

namespace zoren::central::testing {

inline std::string valueOf(Connection& connection, const std::string& sql) {
  const Result result = connection.exec(sql);
  return result.rows() == 0 || result.isNull(0, 0) ? std::string("NULL") : result.text(0, 0);
}

inline std::vector<std::string> columnOf(Connection& connection, const std::string& sql) {
  const Result result = connection.exec(sql);
  std::vector<std::string> values;
  for (int row = 0; row < result.rows(); ++row) {
    values.push_back(result.isNull(row, 0) ? std::string("NULL") : result.text(row, 0));
  }
  return values;
}

}  // namespace zoren::central::testing
