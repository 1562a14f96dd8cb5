// A table of text as kl9ctl prints it, in columns for a terminal or as a
// Markdown table for a report:
//
//   port  print  crs       | port | print | crs |
//      0    118    0       |---:|---:|---:|
//                          | 0 | 118 | 0 |
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Ctl {

struct TextTable {
    QStringList header;
    QList<QStringList> rows; // each as long as the header
    int leftColumns = 0;     // the first ones hold text, left-aligned; numbers go right

    QString plain() const;
    QString markdown() const;
};

} // namespace Ctl
