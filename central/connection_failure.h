// Why a connection to the central database failed, told apart from libpq's text (read in the
// C locale, so its English wording is what is matched) and put in plain Czech for the settings
// page's "Vyzkoušet spojení" and the main window's corner:
//
//   | libpq says                                            | failure         |
//   |-------------------------------------------------------|-----------------|
//   | could not translate host name …                       | hostNotFound    |
//   | Connection refused                                    | refused         |
//   | timeout expired, No route to host, Network is unre…   | noAnswer        |
//   | password authentication failed, role … does not exist | wrongPassword   |
//   | no password supplied (or the server asked for one)    | passwordMissing |
//   | no pg_hba.conf entry                                  | accessRefused   |
//   | database … does not exist                             | databaseMissing |
//   | SSL …, certificate …                                  | tls             |
//   | anything else                                         | other (libpq's text kept) |
#pragma once

#include "central/central_error.h"

#include <string>

namespace zoren::central {

// `libpqText` is PQerrorMessage of the failed connection; `askedForPassword` is
// PQconnectionNeedsPassword. The password never appears in the message.
CentralError connectFailure(const std::string& libpqText, bool askedForPassword, const std::string& password);

// The connection text cannot be read (libpq's parse error).
CentralError settingFailure(const std::string& libpqText, const std::string& password);

}  // namespace zoren::central
