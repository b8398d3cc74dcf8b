// Locate: the first row in the current order whose key fields hold the given values.
#include <algorithm>

#include "storage/dataset.h"

namespace zoren::storage {
namespace {

// Decodes one UTF-8 sequence at text[i]; a malformed byte stands for itself.
char32_t decode(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) extra = 0;
  char32_t code = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) code = (code << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
  i += static_cast<std::size_t>(extra) + 1;
  return code;
}

void encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Lower case of ASCII, Latin-1 and Latin Extended-A letters.
char32_t lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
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
    return convertValue(wanted, field.DataType(), field.FieldName()) == field.Value();
  }
  std::string text = field.AsString();
  std::string value = valueToText(wanted);
  if (options.caseInsensitive) {
    text = foldCaseUtf8(text);
    value = foldCaseUtf8(value);
  }
  if (options.partialKey && last && value.size() < text.size()) return text.starts_with(value);
  return text == value;
}

}  // namespace

std::string foldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) encode(lower(decode(text, i)), out);
  return out;
}

bool equalsIgnoreCaseUtf8(std::string_view a, std::string_view b) {
  return foldCaseUtf8(a) == foldCaseUtf8(b);
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<FieldValue>& values,
                      LocateOptions options) {
  requireActive();
  checkBrowseMode();
  std::vector<TField*> fields;
  for (const auto& name : splitFieldNames(keyFields)) fields.push_back(&FieldByName(name));
  if (fields.empty() || values.size() != fields.size()) return false;

  const DataRow savedRow = current_;
  const bool savedBof = bof_;
  const bool savedEof = eof_;
  DisableControls();
  ++quietScroll_;
  bool found = false;
  try {
    First();
    while (!IsEmpty()) {
      found = true;
      for (std::size_t i = 0; i < fields.size() && found; ++i) {
        found = fieldMatches(*fields[i], values[i], options, i + 1 == fields.size());
      }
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
  if (found) fireAfterScroll();
  return found;
}

}  // namespace zoren::storage
