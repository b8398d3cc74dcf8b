// A channel's coin value and hopper capacity as numbers. The settings keep both as the texts the
// operator typed or the machine reported; the counting, the commands to the machine and the
// settings transfer all read them here, by one rule: a whole decimal number above 0, digits only,
// blanks around it allowed.
#pragma once

#include "settings/setting.h"

#include <QString>

#include <optional>

namespace zoren::settings {

class SettingsRecord;

// The number `text` holds by that rule; nothing for anything else (empty, a sign, a fraction, a
// hexadecimal prefix, a unit, 0, a number beyond 32 bits).
std::optional<qint32> channelNumber(const QString& text);
// The number the record keeps under `setting` (a coinValueOf or capacityOf setting).
std::optional<qint32> channelNumber(const SettingsRecord& record, Setting setting);

}  // namespace zoren::settings
