// Forms are written in code as design tables at 96 dots per inch: each
// widget with its object name at its design geometry; a dialog is scaled
// once its form is complete.
#pragma once

#include <QFont>
#include <QLatin1String>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QDialog;

namespace Form {

inline QFont pointFont(const QFont &base, int points, bool bold = false)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A new widget of parent, named, at its design geometry.
template<typename W>
W *place(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    W *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A widget made by the caller, named, at its design geometry.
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

} // namespace Form
