// The journal's watch on one table: as the table dataset's write observer, it writes an entry
// for each record the dataset writes (pending before the table write, done after it, dropped
// when the table write fails). A failure to write the entry stops the table write.
#pragma once

#include "journal/journal.h"
#include "storage/write_observer.h"

#include <cstdint>
#include <string>

namespace zoren::journal {

class TableJournal : public storage::TWriteObserver {
 public:
  // omittedField: a field never written into the journal (the workers' password); empty for none.
  TableJournal(Journal& journal, Table table, std::string omittedField = {})
      : journal_(journal), table_(table), omitted_(std::move(omittedField)) {}

  void beforeWrite(const storage::TTableWrite& write) override;
  void afterWrite() noexcept override;
  void writeFailed() noexcept override;

 private:
  Journal& journal_;
  Table table_;
  std::string omitted_;
  std::uint64_t pending_ = 0;
};

// The entry of one record write of table, the field omitted left out.
Entry entryOf(const storage::TTableWrite& write, Table table, std::string_view omitted);

}  // namespace zoren::journal
