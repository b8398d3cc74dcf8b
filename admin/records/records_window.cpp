/*
 * Builds the widgets of the records windows from a RecordEditor. addBoundControl creates the
 * data-aware widget for one bound field and places it in a grid. layOutReferenceTableWindow stacks
 * a page, a navigator bar and a grid over the editor's table, then ties the window's visibility to
 * the editor's through a subscription kept for the window's lifetime.
 */
#include "admin/records/records_window.h"

#include "admin/records/data_controls_window.h"
#include "admin/records/record_editor.h"
#include "storage/table_dataset.h"
#include "ui/common_window.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::records {

QWidget* addBoundControl(RecordEditor& editor, const std::string& field, ControlKind kind, const char* name,
                         const QString& caption, QGridLayout& layout, int row, int column) {
  QWidget* parent = layout.parentWidget();
  // control uses std::map::at, so a field not bound in the editor's constructor throws
  // std::out_of_range here.
  const int control = editor.control(field);
  QWidget* widget = nullptr;
  switch (kind) {
    case ControlKind::Edit: widget = new DBEdit(editor.fields(), control, parent); break;
    case ControlKind::DateEdit: widget = new DBDateEdit(editor.fields(), control, parent); break;
    case ControlKind::CheckBox: widget = new DBCheckBox(editor.fields(), control, caption, parent); break;
  }
  widget->setObjectName(QString::fromLatin1(name));
  // A check box carries its caption itself, so it goes in the control column and leaves the
  // caption column empty; other kinds get a QLabel buddy, whose mnemonic focuses the control.
  if (kind == ControlKind::CheckBox) {
    layout.addWidget(widget, row, column + 1);
  } else {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(widget);
    layout.addWidget(label, row, column);
    layout.addWidget(widget, row, column + 1);
  }
  return widget;
}

QPushButton* layOutReferenceTableWindow(QDialog& window, RecordEditor& editor, QWidget& page,
                                        std::vector<GridColumn> columns, const char* printName) {
  auto* model = new DataSetModel(editor.table(), std::move(columns), editor.fields().locale(), &window);
  auto* grid = new DBGrid(*model, &window);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  auto* navigator = new DBNavigator(editor.navigator(), &window);
  navigator->setObjectName(QStringLiteral("DBNavigator1"));
  auto* print = new QPushButton(QStringLiteral("Tisk"), &window);
  print->setObjectName(QString::fromLatin1(printName));

  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator);
  bar->addStretch(1);
  bar->addWidget(print);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(&page);
  layout->addLayout(bar);
  // Stretch factor 1 gives the grid all extra height, while the page and the bar keep their own
  // size.
  layout->addWidget(grid, 1);

  ui::keepWhileAlive(window, editor.subscribe([&window, &editor] {
    // The window is centred only when followVisibility returns true, not on every change the
    // editor announces.
    if (ui::followVisibility(window, editor.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(window);
  }));
  return print;
}

}  // namespace zoren::records
