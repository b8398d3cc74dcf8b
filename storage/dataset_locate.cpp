// Locate: the first row in the current order whose key fields hold the given values.
#include "common/utf8.h"
#include "storage/dataset.h"

#include <algorithm>

namespace zoren::storage {
namespace {

// Lower case of ASCII, Latin-1 and Latin Extended-A letters.
char32_t lower(char32_t c) {
  // ASCII A to Z maps to a to z by adding 0x20. The Latin-1 range 0xC0 to 0xDE does the same
  // except 0xD7, so 0xC9 becomes 0xE9.
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // In these Latin Extended-A runs, upper and lower case alternate with the upper letter on even
  // code points, so 0x100 becomes 0x101. The runs tested next have the upper letter on odd code
  // points instead.
  const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (evenUpper && c % 2 == 0) return c + 1;
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (oddUpper && c % 2 == 1) return c + 1;
  if (c == 0x178) return 0xFF;
  return c;
}

std::vector<std::string> splitFieldNames(const std::string& keyFields) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The test uses <= so that the text after the last ';' is read as well. Names are trimmed of
  // blanks and empty ones are dropped, so "Name; ;City" gives Name and City.
  while (start <= keyFields.size()) {
    const auto end = std::min(keyFields.find(';', start), keyFields.size());
    std::string name = keyFields.substr(start, end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

bool fieldMatches(const TField& field, const FieldValue& wanted, LocateOptions options, bool last) {
  if (field.DataType() != FieldType::String) {
    // Non-text fields compare after the wanted value is converted to the field's type by
    // convertValue. A wanted text that is not a number throws EFieldError out of the scan.
    return convertValue(wanted, field.DataType(), field.FieldName()) == field.Value();
  }
  std::string text = field.AsString();
  std::string value = valueToText(wanted);
  if (options.caseInsensitive) {
    text = foldCaseUtf8(text);
    value = foldCaseUtf8(value);
  }
  // Only the last key field may match by prefix, and only when the wanted text is shorter: "Sm"
  // matches "Smith". A text of the same length or longer must be equal.
  if (options.partialKey && last && value.size() < text.size()) return text.starts_with(value);
  return text == value;
}

}  // namespace

std::string foldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t code = utf8::next(text, i);
    if (code == utf8::kInvalid) {
      out += text[start];  // a malformed byte stands for itself
    } else {
      utf8::append(out, lower(code));
    }
  }
  return out;
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<FieldValue>& values, LocateOptions options) {
  requireActive();
  checkBrowseMode();
  std::vector<TField*> fields;
  for (const auto& name : splitFieldNames(keyFields)) fields.push_back(&FieldByName(name));
  // An empty name list or a count mismatch returns false before the cursor is touched.
  if (fields.empty() || values.size() != fields.size()) return false;

  // The position and the BOF/EOF flags are saved so that a failed search can put the cursor back
  // where it was.
  const DataRow savedRow = current_;
  const bool savedBof = bof_;
  const bool savedEof = eof_;
  DisableControls();
  // The counter raised here is lowered again on every exit, normal or by exception.
  ++quietScroll_;
  bool found = false;
  try {
    First();
    while (!IsEmpty()) {
      found = true;
      for (std::size_t i = 0; i < fields.size() && found; ++i) {
        found = fieldMatches(*fields[i], values[i], options, i + 1 == fields.size());
      }
      // MoveBy returning 0 means there is no further row, so the scan ends with found false.
      if (found || MoveBy(1) == 0) break;
    }
    if (!found) {
      current_ = savedRow;
      bof_ = savedBof;
      eof_ = savedEof;
      if (!current_.record.empty()) syncCursor();
    }
  } catch (...) {
    --quietScroll_;
    EnableControls();
    throw;
  }
  --quietScroll_;
  EnableControls();
  // The after-scroll event fires once, for a successful search only, after the controls are
  // enabled again.
  if (found) fireAfterScroll();
  return found;
}

}  // namespace zoren::storage
