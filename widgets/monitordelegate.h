#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the monitor's lines as plain text, each laid out once: at a
// saturated line every visible row is repainted five times a second, and
// the style's item painting lays out, measures and elides the text anew
// each time.
class MonitorDelegate : public QStyledItemDelegate
{
public:
    explicit MonitorDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QStaticText &laidOut(const QString &line, const QFont &font) const;

    mutable QHash<QString, QStaticText> cache;
    mutable QFont cacheFont;
};
