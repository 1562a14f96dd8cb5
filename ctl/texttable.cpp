/*
 * Turns one table into a single string in two ways. The plain form first measures header and rows
 * for column widths, then pads each cell to them; the Markdown form leaves the alignment to a rule
 * line.
 */
#include "ctl/texttable.h"

#include <QVector>

namespace Ctl {

QString TextTable::plain() const
{
    // The header decides the column count: cells beyond it are not printed.
    QVector<int> widths(int(header.size()));
    for (const QStringList &row : QList<QStringList>{header} + rows) {
        for (int c = 0; c < widths.size() && c < row.size(); ++c)
            widths[c] = qMax(widths[c], int(row.at(c).size()));
    }
    QString text;
    for (const QStringList &row : QList<QStringList>{header} + rows) {
        QStringList cells;
        for (int c = 0; c < widths.size(); ++c) {
            // value() gives an empty string for a cell a short row lacks, so the later columns
            // keep their place.
            const QString cell = row.value(c);
            cells << (c < leftColumns ? cell.leftJustified(widths[c]) : cell.rightJustified(widths[c]));
        }
        // Spaces behind the last cell would only show in a diff.
        QString line = cells.join(QLatin1String("  "));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString TextTable::markdown() const
{
    // A "|" in a cell would end it.
    const auto line = [](const QStringList &cells) {
        QStringList escaped;
        for (const QString &cell : cells)
            escaped << QString(cell).replace(QLatin1Char('|'), QLatin1String("\\|"));
        return QStringLiteral("| %1 |\n").arg(escaped.join(QLatin1String(" | ")));
    };
    // With three columns and leftColumns 1 the rule line becomes |:---|---:|---:|.
    QStringList rule;
    for (int c = 0; c < header.size(); ++c)
        rule << QString::fromLatin1(c < leftColumns ? ":---" : "---:");
    QString text = line(header) + QStringLiteral("|%1|\n").arg(rule.join(QLatin1Char('|')));
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}

} // namespace Ctl
