// Small helpers for building the window's form in code from design tables.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace Form {

inline QFont pointFont(const QFont &base, int points, bool bold = false)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A widget with its object name at its design geometry (96 dots per inch).
template<typename W>
W *place(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    W *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace Form
