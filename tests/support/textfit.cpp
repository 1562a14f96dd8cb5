#include "textfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionHeader>

#include <cmath>

DesktopFont::DesktopFont(double factor)
    : m_saved(QApplication::font())
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(std::lround(12 * factor)));
    QApplication::setFont(font);
}

DesktopFont::~DesktopFont()
{
    QApplication::setFont(m_saved);
}

namespace TextFit {

QRect room(const QLabel *label)
{
    const int margin = label->margin();
    QRect r = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A framed label without an indent of its own keeps half an "x" clear
    // on the side it is aligned to.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment align = label->alignment();
    if (align & Qt::AlignLeft)
        r.setLeft(r.left() + indent);
    if (align & Qt::AlignRight)
        r.setRight(r.right() - indent);
    if (align & Qt::AlignTop)
        r.setTop(r.top() + indent);
    if (align & Qt::AlignBottom)
        r.setBottom(r.bottom() - indent);
    return r.translated(label->pos());
}

QRect textRect(const QLabel *label)
{
    return label->fontMetrics().boundingRect(room(label), int(label->alignment()) | Qt::TextExpandTabs,
                                             label->text());
}

QRect room(const QHeaderView *header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    if (header->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.section = section;
    option.rect = QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
    option.textAlignment = header->defaultAlignment();
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
}

QRect textRect(const QHeaderView *header, int section)
{
    const QString text = header->model()->headerData(section, header->orientation()).toString();
    return header->fontMetrics().boundingRect(room(header, section), int(header->defaultAlignment()), text);
}

QString sizes(const QRect &text, const QRect &room)
{
    return QStringLiteral("%1 x %2 px in %3 x %4 px")
        .arg(text.width())
        .arg(text.height())
        .arg(room.width())
        .arg(room.height());
}

} // namespace TextFit
