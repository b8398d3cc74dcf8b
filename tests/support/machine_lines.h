// The lines of the serial link as a test writes them in the machine's place.
#pragma once

#include "link/line_checksum.h"

#include <QByteArray>

#include <string>

namespace zoren::testing {

// A data line as the machine sends it: content, checksum, CR LF.
inline QByteArray machineLine(const std::string& content) {
  return QByteArray::fromStdString(link::withLineChecksum(content) + "\r\n");
}

}  // namespace zoren::testing
