// Forms are written in code as design tables at 96 dots per inch: each
// widget with its object name at its design geometry; a dialog is scaled
// once its form is complete.
#pragma once

#include <QFont>
#include <QLatin1String>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QDialog;
class QTableView;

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

// What a table's column needs in the font and style it has now: its
// heading whole, beside the sort indicator where the table sorts, and a
// cell of each sample text unclipped. Design widths cannot say this: the
// fonts and the style's margins do not grow with the screen's factor alike.
int columnWidth(const QTableView *table, int column, const QStringList &samples = {});

// The least size of a table that shows its headings and rows rows beneath
// them, its columns that wide, row numbers up to lastRow where it shows
// them, and room for a vertical scroll bar.
QSize tableLeast(const QTableView *table, const QList<int> &columns, int rows, int lastRow = 0);

} // namespace Form
