/*
 * Draws a monitor row in layers: selection background, line text, then a badge if the checksum was
 * wrong. The string comes from the model's roles through text, with shownText applying the
 * delegate's timestamp switch. Both the line and the badge get their layout from laidOut, which
 * keeps prepared texts for one font at a time.
 */
#include "widgets/monitordelegate.h"

#include "widgets/palette.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QStyle>

namespace {

// A few screens of rows; the lines scroll by, so the cache simply starts
// over when it is full.
constexpr int cacheLimit = 256;

} // namespace

MonitorDelegate::MonitorDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString MonitorDelegate::badgeText()
{
    return QCoreApplication::translate("MonitorDelegate", "bad checksum");
}

// The reference points into the cache and holds only until the next call, which may clear the
// cache or insert into it.
const QStaticText &MonitorDelegate::laidOut(const QString &line, const QFont &font) const
{
    // Entries are keyed by text alone, so a new font must empty the cache. The limit is tested
    // before the lookup: with 256 entries even a known line starts the cache over, leaving one
    // entry.
    if (font != m_cacheFont || m_cache.size() >= cacheLimit) {
        m_cache.clear();
        m_cacheFont = font;
    }
    auto it = m_cache.find(line);
    if (it == m_cache.end()) {
        QStaticText text(line);
        // Router traffic is never markup, whatever "<" it carries.
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        it = m_cache.insert(line, text);
    }
    return *it;
}

QString MonitorDelegate::text(const QModelIndex &index, bool timestamps)
{
    const QString line = index.data(Qt::DisplayRole).toString();
    if (!timestamps)
        return line;
    const QVariant received = index.data(ReceivedRole);
    if (!received.isValid())
        return line;
    return QDateTime::fromMSecsSinceEpoch(received.toLongLong()).toString(QStringLiteral("hh:mm:ss.zzz "))
        + line;
}

QString MonitorDelegate::shownText(const QModelIndex &index) const
{
    return text(index, m_timestamps);
}

void MonitorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStaticText &text = laidOut(shownText(index), option.font);
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The same inset the style gives an item's text.
    const int left = option.rect.left() + style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    // Centres the text vertically: a row 20 high with text 15 high starts it 2 pixels down, as the
    // integer division drops the half.
    const int top = option.rect.top() + (option.rect.height() - qRound(text.size().height())) / 2;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const bool selected = option.state & QStyle::State_Selected;
    // Presence of the role is what counts; even a stored false marks the line as wrong.
    const bool wrong = index.data(WrongChecksumRole).isValid();
    painter->save();
    // The text is drawn whole, without eliding, so a long line would run outside its cell without
    // the clip.
    painter->setClipRect(option.rect);
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    painter->setFont(option.font);
    // Selection overrides crimson for the line's text, so on a selected row the badge is what
    // still shows the bad checksum.
    const QColor ink = wrong ? Palette::BadLineCrimson : option.palette.color(group, QPalette::Text);
    painter->setPen(selected ? option.palette.color(group, QPalette::HighlightedText) : ink);
    painter->drawStaticText(left, top, text);
    if (wrong) {
        // Laying out the badge may drop the line's text from the cache.
        const int textWidth = qRound(text.size().width());
        const QStaticText &badge = laidOut(badgeText(), option.font);
        const int pad = 3;
        const QRect box(left + textWidth + 2 * pad, option.rect.top() + 1,
                        qRound(badge.size().width()) + 2 * pad, option.rect.height() - 2);
        painter->fillRect(box, Palette::BadLineCrimson);
        painter->setPen(Qt::white);
        painter->drawStaticText(box.left() + pad, top, badge);
    }
    painter->restore();
}
