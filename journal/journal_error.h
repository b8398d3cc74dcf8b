// The journal's error: a journal file that cannot be opened, read or written. It is a storage
// error, so a table write stopped by it reaches the operator the way the engine's own errors do.
// The texts are for the operator (Czech).
#pragma once

#include "storage/messages.h"

namespace zoren::journal {

class JournalError : public storage::StorageError {
 public:
  using storage::StorageError::StorageError;
};

}  // namespace zoren::journal
