#include "records/csv_export.h"

#include "common/csv_field.h"
#include "records/controls_disabled.h"
#include "records/partial_copy.h"
#include "storage/common.h"
#include "storage/file.h"
#include "storage/table_dataset.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <variant>

namespace zoren::records {
namespace {

constexpr const char* kPartialName = "~ZORENEXPORT.CSV";
constexpr std::size_t kChunkBytes = 1 << 20;

std::string fieldText(const storage::TField& field, int decimals) {
  const storage::FieldValue value = field.Value();
  if (const auto* real = std::get_if<double>(&value)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *real);
    return text;
  }
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "T" : "F";
  return storage::valueToText(value);
}

// Appends text to the file in large writes.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(storage::File& file) : file_(file) {}
  void add(const std::string& text) {
    buffer_ += text;
    if (buffer_.size() >= kChunkBytes) flush();
  }
  void flush() {
    file_.write(offset_, std::span(reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size()));
    offset_ += buffer_.size();
    buffer_.clear();
  }

 private:
  storage::File& file_;
  std::uint64_t offset_ = 0;
  std::string buffer_;
};

void writeRecords(storage::TTableDataset& table, storage::File& file,
                  const std::function<void(int percent)>& progress) {
  const storage::TFieldDefs& defs = *table.TableFieldDefs();
  std::vector<const storage::TField*> fields;
  std::vector<int> decimals;
  for (const storage::TFieldDef& def : defs) {
    fields.push_back(&table.FieldByName(def.FieldName()));
    decimals.push_back(def.Prec());
  }
  ChunkedWriter out(file);
  std::string line = "\xEF\xBB\xBF";
  for (std::size_t k = 0; k < fields.size(); ++k) line += (k ? "," : "") + csvField(defs[k].FieldName());
  out.add(line + "\r\n");
  const std::int32_t total = std::max<std::int32_t>(table.RecordCount(), 1);
  table.First();
  for (std::int32_t walked = 1; !table.Eof(); ++walked) {
    line.clear();
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (k) line += ',';
      line += csvField(fieldText(*fields[k], decimals[k]));
    }
    out.add(line + "\r\n");
    progress(std::min(100, static_cast<int>(std::lround(static_cast<double>(walked) / total * 100.0))));
    table.Next();
  }
  out.flush();
  file.flush();
}

}  // namespace

void exportCsv(storage::TTableDataset& table, storage::FileSystem& files, const std::string& targetPath,
               const std::function<void(int percent)>& progress) {
  const std::string partial = storage::folderOf(targetPath) + kPartialName;
  try {
    {
      const std::unique_ptr<storage::File> file = files.create(partial);
      const ControlsDisabled quiet(table);
      writeRecords(table, *file, progress);
    }
    completePartialCopy(files, partial, targetPath);
  } catch (...) {
    removePartialFiles(files, {partial});
    throw;
  }
}

}  // namespace zoren::records
