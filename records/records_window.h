// What the records windows on screen share: a bound control with its caption in a grid layout, and
// the close box forwarded to the logic (a window closes only when its logic says so).
#pragma once

#include "records/bound_fields.h"

#include <QString>

class QGridLayout;
class QWidget;

namespace zoren::records {

class RecordEditor;

// Adds the control bound to `field` (its kind as the editor bound it) under the object name `name`
// with the caption `caption` in row `row` of `layout` (caption in `column`, control beside it).
QWidget* addBoundControl(RecordEditor& editor, const std::string& field, ControlKind kind, const char* name,
                         const QString& caption, QGridLayout& layout, int row, int column = 0);

}  // namespace zoren::records
