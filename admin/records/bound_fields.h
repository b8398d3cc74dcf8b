// Controls bound to fields of a table's current record: edits, check boxes and date edits, as the
// records windows use them. Each bound control shows its field of the current record and follows
// the table; changing one puts the table into edit state (a new record stays inserting) and writes
// the field at once when the value fits it.
//
// A value the field cannot hold (a number that is not one or is too long for the field, a text
// longer than the field) is not written: the control keeps the text with the field's error, and
// check() names the field and the fault, so that saving or leaving the record is refused and the
// record stays in edit state for the operator to correct. Nothing is ever half-posted.
#pragma once

#include "platform/observable.h"
#include "storage/dataset.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zoren::storage {
class TTableDataset;
}

namespace zoren::records {

enum class ControlKind { Edit, CheckBox, DateEdit };

class BoundFields : public platform::Observable, private storage::DataSetObserver {
 public:
  // `table` must outlive this and be open whenever a control is used.
  BoundFields(storage::TTableDataset& table, QLocale locale);
  ~BoundFields() override;
  BoundFields(const BoundFields&) = delete;
  BoundFields& operator=(const BoundFields&) = delete;

  // Adds a control bound to `field`; returns its index.
  int bind(const std::string& field, ControlKind kind);

  // What the control shows.
  [[nodiscard]] QString text(int control) const;
  [[nodiscard]] bool checked(int control) const;
  [[nodiscard]] QDate date(int control) const;
  // The locale values are shown in.
  [[nodiscard]] const QLocale& locale() const { return locale_; }
  // The control holds a text its field cannot hold.
  [[nodiscard]] bool refused(int control) const {
    return controls_.at(static_cast<std::size_t>(control)).fault.has_value();
  }
  // The longest text an edit takes (the field's length for a text field, else 0: no limit).
  [[nodiscard]] int maxLength(int control) const;
  // The operator changed the control.
  void setText(int control, const QString& text);
  void setChecked(int control, bool checked);
  void setDate(int control, const QDate& date);

  // The first control whose text its field cannot hold: "Pole <name>: …"; none when all fit.
  [[nodiscard]] std::optional<QString> check() const;
  // Reads every control from the current record again, dropping texts that were refused.
  void reload();

 private:
  struct Control {
    std::string field;
    ControlKind kind;
    QString text;
    std::optional<QString> fault;
  };

  void dataSetChanged() override { reload(); }
  void dataSetScrolled() override { reload(); }
  void recordChanged(const storage::TField* field) override;
  void startEditing();
  // The value of `text` for the field, or the fault.
  std::optional<QString> store(Control& control, const QString& text);
  QString shownText(const storage::TField& field) const;

  storage::TTableDataset& table_;
  QLocale locale_;
  std::vector<Control> controls_;
  bool writing_ = false;
};

// The error text of a value that does not fit a field, naming it.
QString fieldFault(const std::string& field, const QString& fault);

}  // namespace zoren::records
