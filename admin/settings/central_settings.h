// The site's central database as the settings record keeps it: the configuration the sender and
// the connection test are given, and this console's name when none is set.
#pragma once

#include "central/central_config.h"

#include <QString>

namespace zoren::settings {

class SettingsRecord;

// The computer's own name: the console's name within the site while `konzole` is empty.
[[nodiscard]] QString defaultConsoleName();

// `centrala`, `server`, `serverheslo` and `konzole` (or defaultConsoleName()), blanks around
// the texts left out.
[[nodiscard]] central::CentralConfig centralConfigOf(const SettingsRecord& record);

}  // namespace zoren::settings
