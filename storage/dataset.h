// TDataSet: the dataset layer. A dataset offers the rows of a table one at a time: it has a
// state (inactive, browse, edit, insert, and the transient filter and calc-fields states), a
// current row with its fields, navigation (First, Last, Next, Prior, MoveBy, bookmarks, Locate),
// editing (Edit, Append, Insert, Post, Cancel, Delete), a filter event and a calculated-fields
// event, and observers that follow it (what a grid's data source uses).
//
// The record-level work is left to a derived class (TTableDataset): reading the row in a given
// direction from its cursor, initialising, posting and deleting rows, and field data in a row.
//
// Navigation flags follow the usual dataset rules: after First the dataset is at BOF, after
// Last at EOF; Next on the last row sets EOF and stays; an empty dataset is at BOF and EOF.
#pragma once

#include "storage/cursor.h"
#include "storage/field.h"
#include "storage/field_def.h"
#include "storage/value.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoren::storage {

enum class DataSetState { Inactive, Browse, Edit, Insert, Filter, CalcFields };

using TBookmark = CursorPosition;

// Something that follows a dataset: told of every change of what it should show. While
// controls are disabled nothing is told; enabling them again tells dataSetChanged once.
class DataSetObserver {
 public:
  virtual ~DataSetObserver() = default;
  // Opened, closed, re-read, or many rows changed.
  virtual void dataSetChanged() {}
  // The current row moved to another record.
  virtual void dataSetScrolled() {}
  // A field of the current row changed (null: the whole row).
  virtual void recordChanged(const TField* /*field*/) {}
  virtual void stateChanged() {}
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

// One row: its cursor position, bookmark flag, record bytes and calculated values. When the
// calculated-field event failed for a row that was read (a figure out of range), the row keeps
// the error: the row can still be shown by its data fields, walked past and corrected, and
// reading one of its calculated fields raises the error.
struct DataRow {
  CursorPosition position{-1, 0};
  bool bookmarkCurrent = false;
  std::vector<std::uint8_t> record;
  std::vector<FieldValue> calculated;
  std::exception_ptr calculationError;
};

class TDataSet {
 public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Opening and closing. An Open that fails (the files, or reading the first row) leaves the
  // dataset closed.
  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  void setActive(bool active) { active ? Open() : Close(); }
  DataSetState State() const { return state_; }

  // Field definitions (what a new table is created from) and persistent fields. Persistent
  // data fields bind to the table's columns by name on opening; without them the dataset makes
  // one default field per column. Changing fields requires the dataset to be closed.
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  TField& addField(const std::string& name, FieldType type, std::int32_t size = 0);
  TField& addCalculatedField(const std::string& name, FieldType type);
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
  // The field of that name (compared without regard to ASCII case) or null.
  TField* FindField(std::string_view name) const;
  // The field of that name; EFieldError "Field '<name>' not found" when there is none.
  TField& FieldByName(std::string_view name) const;

  // Navigation.
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by distance rows (negative: back); returns the rows actually moved.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return bof_ && eof_; }
  // The rank of the current row in the current order (the record number in record order).
  std::int32_t RecNo();
  void setRecNo(std::int32_t n);
  // Records in the current order, hidden ones included (record order: the file's count).
  std::int32_t RecordCount();
  // Re-reads the current row (and its neighbours when it became hidden).
  void Refresh();

  // Bookmarks: the cursor position of the current row.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark);

  // Editing.
  void Edit();
  void Append();
  void Insert();
  // Computes the row's calculated fields before anything is written: a row they refuse is not
  // posted (the error is raised, the dataset stays in edit or insert mode).
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  virtual bool CanModify() const { return true; }

  // Finds the first row, in the current order, whose fields (names separated by ";") hold
  // values (one per field). Found: it becomes the current row. Not found: nothing moves.
  bool Locate(const std::string& keyFields, const std::vector<FieldValue>& values, LocateOptions options = {});

  // Rows near a place, for a grid that shows more than the current row: reads up to `count` rows
  // in the current order after (`forward`) or before `from`, `from` itself excluded, or from the
  // first (forward) or the last row when `from` is none, and calls `visit` with each row's
  // bookmark while the fields read that row. Moves neither the current row nor its cursor for
  // good and tells no observer. Returns the rows visited; fewer than count at either end.
  int VisitRows(const std::optional<TBookmark>& from, bool forward, int count,
                const std::function<void(const TBookmark&)>& visit);

  // Filtering: while Filtered is set, a row is shown only when OnFilterRecord accepts it.
  bool Filtered() const { return filtered_; }
  void setFiltered(bool filtered);

  // Observers and the controls switch.
  void addObserver(DataSetObserver* observer);
  void removeObserver(DataSetObserver* observer);
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return controlsDisabled_ > 0; }

  // Events.
  std::function<void(TDataSet&, bool& accept)> OnFilterRecord;
  std::function<void(TDataSet&)> OnCalcFields;
  std::function<void(TDataSet&)> OnNewRecord;
  std::function<void(TDataSet&)> BeforePost;
  std::function<void(TDataSet&)> AfterPost;
  std::function<void(TDataSet&)> BeforeDelete;
  std::function<void(TDataSet&)> AfterDelete;
  std::function<void(TDataSet&)> AfterScroll;
  std::function<void(TDataSet&)> AfterOpen;
  std::function<void(TDataSet&)> BeforeClose;
  std::function<void(TDataSet&)> AfterCancel;

  // Field data of the row the dataset reads now (the filter row while filtering, the row being
  // calculated while calculating, otherwise the current row; none while the dataset is empty
  // and browsing). Used by TField.
  FieldValue getFieldData(const TField& field) const;
  void setFieldData(const TField& field, const FieldValue& value);

 protected:
  enum class GetMode { Next, Prior, Current };
  enum class GetResult { Ok, Bof, Eof, Error };

  // The derived dataset's record-level operations.
  virtual void internalOpen() = 0;  // files, field defs, binding fields (bindFields), cursor
  virtual void internalClose() = 0;
  // Releases what internalOpen took after the rest of an Open failed, writing nothing.
  virtual void internalDiscard() { internalClose(); }
  virtual void internalFirst() = 0;  // cursor before the first record
  virtual void internalLast() = 0;   // cursor after the last record
  // Moves the cursor (Next, Prior) or not (Current) and reads the record there into row,
  // passing over hidden ones for Next and Prior. Calls acceptRecord for the filter.
  virtual GetResult getRecord(DataRow& row, GetMode mode) = 0;
  virtual void internalInitRecord(DataRow& row) = 0;
  virtual void internalPost(DataRow& row, bool inserting) = 0;
  virtual void internalDelete(DataRow& row) = 0;
  virtual void internalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual std::int32_t cursorRecordCount() = 0;
  virtual std::int32_t cursorSequentialNumber(const DataRow& row) = 0;
  virtual void cursorSetSequentialNumber(std::int32_t n) = 0;
  // Field data of a data field in a row's record bytes (text in UTF-8).
  virtual FieldValue readFieldData(const TField& field, const DataRow& row) const = 0;
  virtual void writeFieldData(const TField& field, DataRow& row, const FieldValue& value) = 0;

  // For the derived dataset: the filter's verdict on row (true when not filtered), and the
  // calculated fields of a row that was read (a failure is kept in the row, see DataRow).
  bool acceptRecord(const DataRow& row);
  // The answer of question, asked with the fields reading row (in the filter state).
  bool askAbout(const DataRow& row, const std::function<bool()>& question);
  void calculateFields(DataRow& row);
  // Creates default fields from defs when there are no persistent data fields; binds every
  // data field to its column in defs (EFieldError for a missing one or another type).
  void bindFields(const TFieldDefs& defs);
  bool hasDefaultFields() const { return defaultFields_; }
  // The persistent data fields as definitions (in their order).
  TFieldDefs persistentFieldDefs() const;
  // Re-reads the rows after the order or the filter changed.
  void resync();

  void notifyChanged();

 private:
  void requireActive() const;
  void requireInactive() const;
  void checkBrowseMode();
  void setState(DataSetState state);
  // Positions the cursor on the current row before a step.
  void syncCursor();
  // After the current row vanished or changed: the row at the cursor, else the next, else the
  // prior one, else empty.
  void settle();
  void becomeEmpty();
  // First (first) or Last: the first or the last row, or an empty dataset.
  void moveToEnd(bool first);
  // Reads the first (first) or last row into the current one, or makes the dataset empty.
  void loadEndRow(bool first);
  void notifyScrolled();
  void fireAfterScroll();
  void notifyRecordChanged(const TField* field);
  void clearDefaultFields();
  // Runs work with the dataset in the transient state, its fields reading row; the state before
  // comes back however work ends.
  template <typename Work>
  void asTransient(DataSetState state, const DataRow* row, Work work);
  void startNewRow();
  // Runs the calculated-field event for row; its errors are raised.
  void runCalcFields(DataRow& row);

  DataSetState state_ = DataSetState::Inactive;
  const DataRow* transientRow_ = nullptr;
  DataRow* calcRow_ = nullptr;
  DataRow current_;
  DataRow saved_;
  DataRow next_;  // the row a step reads into, kept so that its buffers are reused
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool filtered_ = false;
  bool defaultFields_ = false;
  int controlsDisabled_ = 0;
  int quietScroll_ = 0;  // Locate walks the rows without scroll events
  int calculatedCount_ = 0;
  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<DataSetObserver*> observers_;
};

// UTF-8 text folded to lower case for comparing without regard to case: ASCII and the Latin
// letters of Central European languages (á and Á, č and Č …); a malformed byte stays as it is.
std::string foldCaseUtf8(std::string_view text);

}  // namespace zoren::storage
