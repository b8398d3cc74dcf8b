// Field definitions: letters, lengths and decimals, and their mapping to dataset types.
#include "storage/field_def.h"

#include "storage/common.h"
#include "storage/messages.h"

#include <algorithm>

namespace zoren::storage {

TFieldDef TFieldDef::forDataSet(std::string name, FieldType type, std::int32_t size, std::int32_t prec) {
  struct Default {
    char letter;
    std::int32_t size;
    std::int32_t prec;
  };
  Default fallback{};
  switch (type) {
    case FieldType::String: fallback = {'C', 20, 0}; break;
    case FieldType::SmallInt: fallback = {'N', 4, 0}; break;
    case FieldType::Integer: fallback = {'N', 9, 0}; break;
    case FieldType::LargeInt: fallback = {'N', 18, 0}; break;
    case FieldType::Float:
    case FieldType::Currency: fallback = {'N', 16, 2}; break;
    case FieldType::Boolean: fallback = {'L', 1, 0}; break;
    case FieldType::Date: fallback = {'D', 8, 0}; break;
    case FieldType::DateTime: fallback = {'@', 0, 0}; break;
    case FieldType::AutoInc: fallback = {'+', 4, 0}; break;
    case FieldType::Blob: fallback = {'B', 10, 0}; break;
    case FieldType::Memo: fallback = {'M', 10, 0}; break;
    case FieldType::Graphic: fallback = {'G', 10, 0}; break;
    case FieldType::Unknown:
      throw EFieldError(formatMessage(messages::kFieldTypeMismatch, {name, "a storable type", fieldTypeName(type)}));
  }
  TFieldDef def;
  def.name_ = std::move(name);
  def.type_ = type;
  def.letter_ = fallback.letter;
  if (size > 0) {
    def.size_ = size;
    def.prec_ = prec;
    def.normalise();
    def.type_ = type;  // the dataset's own type stands; normalising only fixes length and decimals
  } else {
    def.size_ = fallback.size;
    def.prec_ = fallback.prec;
  }
  return def;
}

TFieldDef TFieldDef::forFile(std::string name, char letter, std::int32_t size, std::int32_t prec) {
  TFieldDef def;
  def.name_ = std::move(name);
  def.letter_ = toUpperAscii(letter);
  def.size_ = size;
  def.prec_ = prec;
  def.normalise();
  return def;
}

void TFieldDef::setNativeFieldType(char letter) {
  letter_ = toUpperAscii(letter);
  normalise();
}

void TFieldDef::setSize(std::int32_t size) {
  size_ = size;
  normalise();
}

void TFieldDef::setPrec(std::int32_t prec) {
  prec_ = prec;
  normalise();
}

bool TFieldDef::isTextCoded() const {
  switch (letter_) {
    case 'C':
    case 'N':
    case 'F':
    case 'L':
    case 'D':
    case 'M':
    case 'B':
    case 'G': return true;
    default: return false;
  }
}

void TFieldDef::normalise() {
  switch (letter_) {
    case 'C':
      size_ = size_ < 0 ? 0 : (size_ > 253 ? 254 : size_);
      prec_ = 0;
      type_ = FieldType::String;
      break;
    case 'N':
    case 'F':
      size_ = std::clamp(size_, 0, 20);
      prec_ = std::max(0, std::min(prec_, size_ - 2));
      if (letter_ == 'F' || prec_ > 0) {
        type_ = FieldType::Float;
      } else {
        type_ = size_ <= 4 ? FieldType::SmallInt : (size_ <= 9 ? FieldType::Integer : FieldType::LargeInt);
      }
      break;
    // clang-format off
    case 'L': size_ = 1; prec_ = 0; type_ = FieldType::Boolean; break;
    case 'D': size_ = 8; prec_ = 0; type_ = FieldType::Date; break;
    case 'I': size_ = 4; prec_ = 0; type_ = FieldType::Integer; break;
    case '+': size_ = 4; prec_ = 0; type_ = FieldType::AutoInc; break;
    case 'O': prec_ = 0; type_ = FieldType::Float; break;
    case '@': prec_ = 0; type_ = FieldType::DateTime; break;
    case 'M': size_ = 10; prec_ = 0; type_ = FieldType::Memo; break;
    case 'B': size_ = 10; prec_ = 0; type_ = FieldType::Blob; break;
    case 'G': size_ = 10; prec_ = 0; type_ = FieldType::Graphic; break;
    default: letter_ = 0; type_ = FieldType::Unknown; break;
      // clang-format on
  }
}

void TFieldDefs::add(TFieldDef def) {
  def.setOffset(recordLength());
  defs_.push_back(std::move(def));
}

int TFieldDefs::indexOf(std::string_view name) const {
  const std::string wanted = toUpperAscii(name);
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    if (toUpperAscii(defs_[i].FieldName()) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::int32_t TFieldDefs::recordLength() const {
  std::int32_t length = 1;
  for (const auto& def : defs_) length += def.Size();
  return length;
}

}  // namespace zoren::storage
