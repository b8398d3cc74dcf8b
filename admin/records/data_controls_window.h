// The data-aware controls of the records windows on screen: the grid `DBGrid` over a
// DataSetModel, the navigator `DBNavigator`, and the edit, check box and date edit bound to a
// field. Each renders its logic (dataset_model.h, navigator.h, bound_fields.h) and forwards what
// the operator does; none decides anything.
#pragma once

#include "admin/records/bound_fields.h"
#include "admin/records/navigator.h"
#include "platform/observable.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include <map>

class QToolButton;

namespace zoren::records {

class DataSetModel;

// A read-only grid: selecting a row makes its record current, the table moving selects its row;
// scrolling to either end reads more rows.
class DBGrid final : public QTableView {
  Q_OBJECT
 public:
  DBGrid(DataSetModel& model, QWidget* parent = nullptr);

 private:
  void selectCurrent(int row);
  void readEarlierAtTop(int value);

  DataSetModel& model_;
  bool following_ = false;
};

class DBNavigator final : public QWidget {
  Q_OBJECT
 public:
  DBNavigator(Navigator& logic, QWidget* parent = nullptr);
  [[nodiscard]] QToolButton* button(NavigatorButton which) const { return buttons_.at(which); }

 private:
  void render();

  Navigator& logic_;
  std::map<NavigatorButton, QToolButton*> buttons_;
  platform::Subscription subscription_;
};

// An edit bound to a field: shows the field's text, a value its field cannot hold in red.
class DBEdit final : public QLineEdit {
  Q_OBJECT
 public:
  DBEdit(BoundFields& fields, int control, QWidget* parent = nullptr);

 private:
  void render();

  BoundFields& fields_;
  int control_;
  platform::Subscription subscription_;
};

class DBCheckBox final : public QCheckBox {
  Q_OBJECT
 public:
  DBCheckBox(BoundFields& fields, int control, const QString& caption, QWidget* parent = nullptr);

 private:
  BoundFields& fields_;
  int control_;
  platform::Subscription subscription_;
};

class DBDateEdit final : public QDateEdit {
  Q_OBJECT
 public:
  DBDateEdit(BoundFields& fields, int control, QWidget* parent = nullptr);

 private:
  void render();

  BoundFields& fields_;
  int control_;
  platform::Subscription subscription_;
};

}  // namespace zoren::records
