/*
 * Intercepts tool tip events for the whole application and shows long plain texts broken into
 * lines. eventFilter() finds the text that applies under the pointer, from the widget, a header
 * section or a view item, and passes it to wrapped(). It returns false wherever it has nothing to
 * change, which leaves the event to Qt's normal handling.
 */
#include "widgets/tooltipwrap.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

void ToolTipWrap::install(QCoreApplication *application)
{
    // The application is also the parent, so it deletes the filter.
    application->installEventFilter(new ToolTipWrap(application));
}

QString ToolTipWrap::wrapped(const QString &text, const QFont &font)
{
    // An average character width of 7 pixels gives lines of up to 420.
    const qreal width = QFontMetrics(font).averageCharWidth() * ReadableColumns;
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        // The width must be set before the next createLine(), since it decides where this line
        // ends and the next begins.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // A line ends after the space it was broken at.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

bool ToolTipWrap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const auto *help = static_cast<const QHelpEvent *>(event);
    QString text = widget->toolTip();
    QRect area;
    // An item view's items and a header's sections have tool tips of their own.
    auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
    // Events in an item view arrive at its viewport, so the view is the widget's parent.
    if (view && view->viewport() == widget) {
        if (auto *header = qobject_cast<QHeaderView *>(view)) {
            const int section = header->logicalIndexAt(help->pos());
            if (section < 0 || !header->model())
                return false;
            text = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
        } else {
            const QModelIndex index = view->indexAt(help->pos());
            if (!index.isValid())
                return false;
            text = index.data(Qt::ToolTipRole).toString();
            area = view->visualRect(index);
        }
    }
    if (text.isEmpty() || Qt::mightBeRichText(text))
        return false;
    const QString lines = wrapped(text, QToolTip::font());
    if (lines == text)
        return false;
    // For an item, area makes the tip vanish once the pointer leaves it; otherwise area is empty
    // and sets no such limit.
    QToolTip::showText(help->globalPos(), lines, widget, area, widget->toolTipDuration());
    return true;
}
