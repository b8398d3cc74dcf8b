#include "records/records_window.h"

#include "records/data_controls_window.h"
#include "records/record_editor.h"

#include <QGridLayout>
#include <QLabel>

namespace zoren::records {

QWidget* addBoundControl(RecordEditor& editor, const std::string& field, ControlKind kind, const char* name,
                         const QString& caption, QGridLayout& layout, int row, int column) {
  QWidget* parent = layout.parentWidget();
  const int control = editor.control(field);
  QWidget* widget = nullptr;
  switch (kind) {
    case ControlKind::Edit: widget = new DBEdit(editor.fields(), control, parent); break;
    case ControlKind::DateEdit: widget = new DBDateEdit(editor.fields(), control, parent); break;
    case ControlKind::CheckBox: widget = new DBCheckBox(editor.fields(), control, caption, parent); break;
  }
  widget->setObjectName(QString::fromLatin1(name));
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

}  // namespace zoren::records
