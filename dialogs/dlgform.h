// Dialog forms are written as design tables at 96 dots per inch and scaled
// once they are complete.
#pragma once

#include <QLatin1String>

class QAbstractItemView;
class QDialog;

namespace DlgForm {

// A widget with its object name at its design geometry.
template<typename W>
W *place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A table or list to look at: no editing, no tab stops inside, no drop
// indicator, alternating row colours.
void viewOnly(QAbstractItemView *view);

// Scales the form by f and fixes the dialog at its design size times f.
void scale(QDialog *dialog, int designWidth, int designHeight, double f);

} // namespace DlgForm
