// The item model of every records grid: the rows a table shows, in its current order, with the
// columns a window names (field, title, alignment). The model is the grid's data source: the
// current record follows the selected row (setCurrentRow) and the model tells its view which row
// to select when the table moves (currentRowChanged).
//
// Rows are read lazily, a window of them around the current record: on a reset the model holds the
// current record and a screenful on either side; the view asks for more at either end (fetchMore
// at the bottom, fetchEarlier at the top). Opening a grid over a million records therefore reads
// a screenful of them, and the memory held follows the rows looked at, not the table. The table's
// current record never moves while rows are read (TDataSet::VisitRows).
#pragma once

#include "storage/dataset.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace zoren::records {

struct GridColumn {
  std::string field;
  QString title;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class DataSetModel final : public QAbstractTableModel, private storage::DataSetObserver {
  Q_OBJECT
 public:
  // Rows read at a time, and on either side of the current record after a reset.
  static constexpr int kBatchRows = 64;

  DataSetModel(storage::TDataSet& table, std::vector<GridColumn> columns, QLocale locale, QObject* parent = nullptr);
  ~DataSetModel() override;

  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role = Qt::DisplayRole) const override;
  [[nodiscard]] bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Rows before the first one held: whether there may be some, and reading up to a batch of them
  // (inserted at the top); returns how many came.
  [[nodiscard]] bool canFetchEarlier() const;
  int fetchEarlier();

  // The row of the current record; -1 when the table shows none.
  [[nodiscard]] int currentRow() const { return currentRow_; }
  // Makes the record of `row` the table's current one. Refused (false) while the table is being
  // edited: the record being edited stays current.
  bool setCurrentRow(int row);

 signals:
  // The table's current record is now at `row` (-1: none).
  void currentRowChanged(int row);

 private:
  struct Row {
    storage::TBookmark bookmark;
    std::vector<QVariant> values;
  };

  void dataSetChanged() override;
  void dataSetScrolled() override;
  void recordChanged(const storage::TField* field) override;
  // Reads the rows around the current record afresh.
  void reanchor();
  [[nodiscard]] std::vector<QVariant> currentValues() const;
  [[nodiscard]] int rowOf(const storage::TBookmark& bookmark) const;
  void setCurrent(int row);
  std::vector<Row> readRows(const storage::TBookmark& from, bool forward, int count);
  [[nodiscard]] bool browsing() const;

  storage::TDataSet& table_;
  std::vector<GridColumn> columns_;
  std::vector<const storage::TField*> fields_;
  QLocale locale_;
  std::vector<Row> rows_;
  bool atStart_ = true;  // rows_ begins with the table's first row
  bool atEnd_ = true;    // rows_ ends with its last
  int currentRow_ = -1;
  bool moving_ = false;    // the model itself moves the table
  bool changing_ = false;  // until the views have taken a reset or new rows, the rows do not grow
};

}  // namespace zoren::records
