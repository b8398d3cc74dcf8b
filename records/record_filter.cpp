#include "records/record_filter.h"

#include <algorithm>

namespace zoren::records {
namespace {

// Ticked in the list: present (letter case ignored) and ticked.
bool tickedIn(const std::vector<CheckedEntry>& list, const QString& name) {
  return std::any_of(list.begin(), list.end(), [&](const CheckedEntry& entry) {
    return entry.ticked && entry.name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

bool acceptsRecord(const RecordFilterChoice& choice, const FilteredRecord& record) {
  if (choice.correctness == Correctness::Correct && !record.sifra) return false;
  if (choice.correctness == Correctness::Wrong && record.sifra) return false;
  // An empty date stands before every date, as the day number 0 does.
  const bool dated = record.collected.isValid();
  const QDateTime collected = dated ? QDateTime(record.collected, QTime(0, 0)) : QDateTime();
  if (choice.toTicked && dated && collected >= choice.to) return false;
  if (choice.fromTicked && (!dated || collected <= choice.from)) return false;
  if (choice.workersTicked && !tickedIn(choice.workers, record.poridil)) return false;
  if (choice.sourcesTicked && !tickedIn(choice.sources, record.zdroj)) return false;
  return true;
}

}  // namespace zoren::records
