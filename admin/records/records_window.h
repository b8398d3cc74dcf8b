// What the records windows on screen share: a bound control with its caption in a grid layout,
// the layout of a window over one reference table, and the close box forwarded to the logic (a
// window closes only when its logic says so).
#pragma once

#include "admin/records/bound_fields.h"
#include "admin/records/dataset_model.h"

#include <QString>

#include <vector>

class QDialog;
class QGridLayout;
class QPushButton;
class QWidget;

namespace zoren::records {

class RecordEditor;

// Adds the control bound to `field` (its kind as the editor bound it) under the object name `name`
// with the caption `caption` in row `row` of `layout` (caption in `column`, control beside it).
QWidget* addBoundControl(RecordEditor& editor, const std::string& field, ControlKind kind, const char* name,
                         const QString& caption, QGridLayout& layout, int row, int column = 0);

// Lays out `window` over the reference table of `editor` (the sources, the workers): `page` with the
// bound edits on top, a bar with the navigator `DBNavigator1` and the print button "Tisk" (named
// `printName`) under it, and the grid `DBGrid1` with `columns` below. The window then follows the
// editor's visibility, application-modal and centred. Returns the print button for the caller to
// connect.
QPushButton* layOutReferenceTableWindow(QDialog& window, RecordEditor& editor, QWidget& page,
                                        std::vector<GridColumn> columns, const char* printName);

}  // namespace zoren::records
