#include "monitordelegate.h"

#include <QApplication>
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

const QStaticText &MonitorDelegate::laidOut(const QString &line, const QFont &font) const
{
    if (font != cacheFont || cache.size() >= cacheLimit) {
        cache.clear();
        cacheFont = font;
    }
    auto it = cache.find(line);
    if (it == cache.end()) {
        QStaticText text(line);
        // Router traffic is never markup, whatever "<" it carries.
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        it = cache.insert(line, text);
    }
    return *it;
}

void MonitorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString line = index.data(Qt::DisplayRole).toString();
    const QStaticText &text = laidOut(line, option.font);
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The same inset the style gives an item's text.
    const int left = option.rect.left() + style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const int top = option.rect.top() + (option.rect.height() - qRound(text.size().height())) / 2;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                         QPalette::Text));
    painter->drawStaticText(left, top, text);
    painter->restore();
}
