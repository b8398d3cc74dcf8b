/*
 * Keeps a list of controls, each bound by name to a field of one table, and mirrors the current
 * record into their texts. The table reports its changes through the observer methods, and this
 * class tells its widgets through changed(). Operator changes go through setText, setChecked or
 * setDate. Each of these puts the table into edit state first and then writes the field, with
 * writing_ set so that the table's own notification does not overwrite what was typed. A text that
 * store() rejects stays in its control with its fault, check() reports the first such fault, and
 * reload() clears every fault and rereads the texts.
 */
#include "admin/records/bound_fields.h"

#include "records/field_dates.h"
#include "reports/report_text.h"
#include "storage/table_dataset.h"

#include <cmath>
#include <cstdio>

namespace zoren::records {
namespace {

// Returns the definition of the named field, or null when the table has no field definitions or no
// field of that name.
const storage::TFieldDef* tableDef(const storage::TTableDataset& table, const std::string& field) {
  const storage::TFieldDefs* defs = table.TableFieldDefs();
  if (defs == nullptr) return nullptr;
  const int at = defs->indexOf(field);
  return at < 0 ? nullptr : &(*defs)[static_cast<std::size_t>(at)];
}

}  // namespace

QString fieldFault(const std::string& field, const QString& fault) {
  return QStringLiteral("Pole %1: %2\rOpravte hodnotu, nebo změny zrušte.").arg(QString::fromStdString(field), fault);
}

BoundFields::BoundFields(storage::TTableDataset& table, QLocale locale) : table_(table), locale_(std::move(locale)) {
  table_.addObserver(this);
}

BoundFields::~BoundFields() { table_.removeObserver(this); }

// The control is appended and every control is reloaded, so the new one shows its field at once;
// the index returned is its position in controls_, which no method here shrinks.
int BoundFields::bind(const std::string& field, ControlKind kind) {
  controls_.push_back({field, kind, {}, std::nullopt});
  reload();
  return static_cast<int>(controls_.size()) - 1;
}

QString BoundFields::text(int control) const { return controls_.at(static_cast<std::size_t>(control)).text; }

bool BoundFields::checked(int control) const {
  const Control& bound = controls_.at(static_cast<std::size_t>(control));
  // An inactive table reads as unchecked without touching the field.
  return table_.Active() && table_.FieldByName(bound.field).AsBoolean();
}

QDate BoundFields::date(int control) const {
  const Control& bound = controls_.at(static_cast<std::size_t>(control));
  return table_.Active() ? dateOf(table_.FieldByName(bound.field)) : QDate();
}

int BoundFields::maxLength(int control) const {
  const Control& bound = controls_.at(static_cast<std::size_t>(control));
  const storage::TFieldDef* def = tableDef(table_, bound.field);
  return def != nullptr && def->DataType() == storage::FieldType::String ? def->Size() : 0;
}

QString BoundFields::shownText(const storage::TField& field) const {
  const storage::FieldValue value = field.Value();
  if (const auto* real = std::get_if<double>(&value)) {
    const storage::TFieldDef* def = tableDef(table_, field.FieldName());
    // Whole numbers show without decimals and others with the field's precision: 12.0 gives 0
    // decimals, and 12.5 in a field of precision 2 gives 2; with no definition found, 0 decimals
    // are used.
    const int decimals = *real == std::floor(*real) || def == nullptr ? 0 : def->Prec();
    return reports::plainNumber(*real, decimals, locale_);
  }
  if (std::holds_alternative<storage::DayNumber>(value)) {
    return reports::numericDate(dateOf(field));
  }
  return QString::fromStdString(field.AsString());
}

void BoundFields::reload() {
  // There is a record to show when the table is open and either has rows or is inserting one;
  // otherwise every text becomes empty.
  const bool readable = table_.Active() && (!table_.IsEmpty() || table_.State() == storage::DataSetState::Insert);
  for (Control& control : controls_) {
    // Faults are dropped here, so a refused text is lost whenever the table moves, changes or is
    // reloaded.
    control.fault.reset();
    control.text = readable ? shownText(table_.FieldByName(control.field)) : QString();
  }
  changed();
}

void BoundFields::recordChanged(const storage::TField* field) {
  // Notifications caused by this class's own writes are ignored, so the operator's typed text is
  // not replaced by its formatted form mid-typing.
  if (writing_) return;
  // A null field means the whole record changed; otherwise only the controls bound to that field
  // are refreshed, and several may share one.
  if (field == nullptr) {
    reload();
    return;
  }
  for (Control& control : controls_) {
    if (control.field == field->FieldName()) {
      control.fault.reset();
      control.text = shownText(*field);
    }
  }
  changed();
}

void BoundFields::startEditing() {
  const storage::DataSetState state = table_.State();
  // Edit() is called only from other states, so a record being inserted keeps its insert state.
  if (state != storage::DataSetState::Edit && state != storage::DataSetState::Insert) table_.Edit();
}

std::optional<QString> BoundFields::store(Control& control, const QString& text) {
  storage::TField& field = table_.FieldByName(control.field);
  const storage::TFieldDef* def = tableDef(table_, control.field);
  const int size = def != nullptr ? def->Size() : 0;
  storage::FieldValue value;
  // Only text and float fields take typed text; any other type yields a fault without writing.
  if (field.DataType() == storage::FieldType::String) {
    // Length counts QString units: with a field size of 20, a 21-character text is refused; a size
    // of 0 sets no limit.
    if (size > 0 && text.size() > size) return QStringLiteral("text je delší než %1 znaků.").arg(size);
    value = text.toStdString();
  } else if (field.DataType() == storage::FieldType::Float) {
    const QString trimmed = text.trimmed();
    // A blank text skips parsing and writes the default-constructed FieldValue.
    if (!trimmed.isEmpty()) {
      // A decimal comma or point, whatever the locale: operators type either.
      bool ok = false;
      // Commas become points and the C locale parses, so "1,5" and "1.5" both give 1.5.
      const double number = QLocale::c().toDouble(QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
      if (!ok || !std::isfinite(number)) return QStringLiteral("„%1“ není číslo.").arg(trimmed);
      const int decimals = def != nullptr ? def->Prec() : 2;
      char stored[64];
      // The number is formatted with the field's precision (2 without a definition) only to
      // measure it: 1234.5 at precision 2 gives "1234.50", 7 characters, which a field of size 6
      // refuses.
      const int length = std::snprintf(stored, sizeof stored, "%.*f", decimals, number);
      if (size > 0 && length > size) return QStringLiteral("číslo %1 se do pole nevejde.").arg(trimmed);
      value = number;
    }
  } else {
    return QStringLiteral("tato hodnota se zde nezadává.");
  }
  // writing_ is cleared on both the success and the exception path, and the exception's message
  // becomes the fault.
  writing_ = true;
  try {
    field.setValue(value);
  } catch (const std::exception& failure) {
    writing_ = false;
    return QString::fromUtf8(failure.what());
  }
  writing_ = false;
  return std::nullopt;
}

void BoundFields::setText(int control, const QString& text) {
  Control& bound = controls_.at(static_cast<std::size_t>(control));
  // An unchanged text without a fault does nothing, while a refused text is stored again even when
  // unchanged.
  if (bound.text == text && !bound.fault) return;
  startEditing();
  bound.text = text;
  // The text is kept whether or not the write succeeded; a successful store clears the fault.
  bound.fault = store(bound, text);
  changed();
}

void BoundFields::setChecked(int control, bool checked) {
  Control& bound = controls_.at(static_cast<std::size_t>(control));
  storage::TField& field = table_.FieldByName(bound.field);
  // Nothing is written only when browsing a non-empty table whose field already matches; in edit
  // or insert state the value is written even if equal.
  if (table_.Active() && !table_.IsEmpty() && field.AsBoolean() == checked &&
      table_.State() == storage::DataSetState::Browse) {
    return;
  }
  startEditing();
  writing_ = true;
  field.setAsBoolean(checked);
  writing_ = false;
  changed();
}

void BoundFields::setDate(int control, const QDate& date) {
  Control& bound = controls_.at(static_cast<std::size_t>(control));
  storage::TField& field = table_.FieldByName(bound.field);
  if (dateOf(field) == date) return;
  startEditing();
  writing_ = true;
  field.setValue(dateValue(date));
  writing_ = false;
  // The text is set here because recordChanged ignores this write.
  bound.text = shownText(field);
  bound.fault.reset();
  changed();
}

std::optional<QString> BoundFields::check() const {
  // Controls are checked in bind order, so the earliest bound faulty field is the one named.
  for (const Control& control : controls_) {
    if (control.fault) return fieldFault(control.field, *control.fault);
  }
  return std::nullopt;
}

}  // namespace zoren::records
