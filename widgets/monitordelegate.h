#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the monitor's lines as plain text, each laid out once: at a
// saturated line every visible row is repainted five times a second, and
// the style's item painting lays out, measures and elides the text anew
// each time.
//
// A line may carry its receive time (ReceivedRole, milliseconds since the
// epoch); with timestamps on it is shown before the line, in local time.
// A line with a wrong checksum (WrongChecksumRole set) is drawn in crimson
// with a "bad checksum" badge after it, so that colour is not the only mark.
class MonitorDelegate : public QStyledItemDelegate
{
public:
    static constexpr int ReceivedRole = Qt::UserRole;
    static constexpr int WrongChecksumRole = Qt::UserRole + 1;

    static QString badgeText();

    explicit MonitorDelegate(QObject *parent = nullptr);

    void setTimestamps(bool on) { m_timestamps = on; }
    // The line as shown: "21:05:01.123 $GPRMC,..." with timestamps on.
    QString shownText(const QModelIndex &index) const;
    // The line with or without its time, whatever is shown.
    static QString text(const QModelIndex &index, bool timestamps);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QStaticText &laidOut(const QString &line, const QFont &font) const;

    bool m_timestamps = false;
    mutable QHash<QString, QStaticText> m_cache;
    mutable QFont m_cacheFont;
};
