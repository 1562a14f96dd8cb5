#include "textfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>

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
    const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    return label->fontMetrics().boundingRect(room(label), int(label->alignment()) | Qt::TextExpandTabs | wrap,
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
    if (header->isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
}

QRect textRect(const QHeaderView *header, int section)
{
    const QString text = header->model()->headerData(section, header->orientation()).toString();
    return header->fontMetrics().boundingRect(room(header, section), int(header->defaultAlignment()), text);
}

namespace {

QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

bool isIndicatorButton(const QAbstractButton *button)
{
    return qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button);
}

} // namespace

QRect room(const QAbstractButton *button)
{
    const QStyleOptionButton option = buttonOption(button);
    const QStyle::SubElement contents = qobject_cast<const QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
        : qobject_cast<const QRadioButton *>(button)                          ? QStyle::SE_RadioButtonContents
                                                                               : QStyle::SE_PushButtonContents;
    QRect r = button->style()->subElementRect(contents, &option, button);
    // The icon goes first, four pixels before the text.
    if (!option.icon.isNull())
        r.setLeft(r.left() + option.iconSize.width() + 4);
    return r.translated(button->pos());
}

QRect textRect(const QAbstractButton *button)
{
    const int align = isIndicatorButton(button) ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return button->fontMetrics().boundingRect(room(button), align | Qt::TextShowMnemonic, button->text());
}

QString sizes(const QRect &text, const QRect &room)
{
    return QStringLiteral("%1 x %2 px in %3 x %4 px")
        .arg(text.width())
        .arg(text.height())
        .arg(room.width())
        .arg(room.height());
}

namespace {

QString named(const QWidget *w, const QString &text)
{
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')));
}

bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The text inside its room, and inside the parent that clips it. (A board
// larger than the screen scrolls: its window does not clip it.)
void check(QStringList &found, const QWidget *w, const QString &text, const QRect &drawn, const QRect &room)
{
    if (!room.contains(drawn))
        found << named(w, text) + QStringLiteral(": ") + sizes(drawn, room);
    else if (!w->parentWidget()->rect().contains(drawn))
        found << named(w, text) + QStringLiteral(": reaches out of ") + named(w->parentWidget(), QString());
}

} // namespace

QStringList clipped(const QWidget *window)
{
    QStringList found;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (!label->text().isEmpty() && !isRich(label))
                check(found, w, label->text(), textRect(label), room(label));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (!button->text().isEmpty())
                check(found, w, button->text(), textRect(button), room(button));
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = group->alignment();
            const QRect title = group->style()
                                    ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                                    .translated(group->pos());
            if (!group->title().isEmpty())
                check(found, w, group->title(), title, group->geometry());
        } else if (const auto *table = qobject_cast<const QTableView *>(w)) {
            // Cells of every column but the one that takes the spare width.
            const QHeaderView *columns = table->horizontalHeader();
            for (int column = 0; column < columns->count(); ++column) {
                const bool stretched = columns->sectionResizeMode(column) == QHeaderView::Stretch
                    || (columns->stretchLastSection() && column == columns->count() - 1);
                if (stretched || columns->isSectionHidden(column))
                    continue;
                const int needed = static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column);
                if (columns->sectionSize(column) < needed)
                    found << named(w, QStringLiteral("column %1").arg(column))
                            + QStringLiteral(": %1 px of %2 px").arg(columns->sectionSize(column)).arg(needed);
            }
        }
        if (const auto *header = qobject_cast<const QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            for (int section = 0; section < header->count(); ++section) {
                const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
                if (text.isEmpty() || header->isSectionHidden(section))
                    continue;
                const QRect drawn = textRect(header, section);
                const QRect has = room(header, section);
                if (!has.contains(drawn))
                    found << named(w, text) + QStringLiteral(": ") + sizes(drawn, has);
            }
        }
    }
    return found;
}

} // namespace TextFit
