/*
 * Turns hand-placed design geometry into a scaled dialog, and measures how much room tables need
 * in their present font and style. The two measuring functions work together: widths from
 * columnWidth are the sort of list tableLeast adds up. Both only read the table, so they must be
 * called again after its font or style changes.
 */
#include "widgets/form.h"

#include "widgets/scaling.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

void Form::scale(QDialog *dialog, int designWidth, int designHeight, double f)
{
    // Group boxes are no frames, so the shared pass leaves them where their
    // scaled buttons would not fit.
    const QList<QGroupBox *> groups = dialog->findChildren<QGroupBox *>();
    // The shared pass skips group boxes, so nothing here is scaled twice. Geometry is relative to
    // the parent, so a box and its buttons scale independently: at f = 1.5 a box at x 10, 101
    // wide, goes to 15 and becomes 151 wide.
    for (QGroupBox *group : groups) {
        const QRect g = group->geometry();
        const QSize size(Scaling::scaled(g.width(), f), Scaling::scaled(g.height(), f));
        group->move(Scaling::scaled(g.x(), f), Scaling::scaled(g.y(), f));
        group->setMinimumSize(size);
        group->resize(size);
    }
    Scaling::scaleDialog(dialog, designWidth, designHeight, f);
}

void Form::viewOnly(QAbstractItemView *view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setDropIndicatorShown(false);
    view->setAlternatingRowColors(true);
}

int Form::columnWidth(const QTableView *table, int column, const QStringList &samples)
{
    // Applies the style and any style sheet font first; a table not yet shown could otherwise be
    // measured in the wrong font.
    table->ensurePolished();
    int width = table->horizontalHeader()->sectionSizeHint(column);
    // As the view's delegate measures a cell, a pixel for the grid beside it.
    QStyleOptionViewItem cell;
    cell.initFrom(table);
    cell.font = table->font();
    cell.fontMetrics = table->fontMetrics();
    cell.features = QStyleOptionViewItem::HasDisplay;
    const int grid = table->showGrid() ? 1 : 0;
    for (const QString &sample : samples) {
        cell.text = sample;
        // The widest of heading and samples wins; with no samples the heading alone decides.
        width = qMax(width, table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), table).width()
                                + grid);
    }
    return width;
}

QSize Form::tableLeast(const QTableView *table, const QList<int> &columns, int rows, int lastRow)
{
    const QHeaderView *numbers = table->verticalHeader();
    const int frame = 2 * table->frameWidth();
    int width = frame + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table->verticalScrollBar());
    for (const int column : columns)
        width += column;
    // isHidden rather than isVisible, since a header in a dialog not yet shown is not visible but
    // will take up room.
    if (!numbers->isHidden()) {
        // The row numbers the table shows when it is full, in the bold font
        // its header measures them in.
        QStyleOptionHeader number;
        number.initFrom(numbers);
        number.orientation = Qt::Vertical;
        QFont bold = numbers->font();
        bold.setBold(true);
        number.fontMetrics = QFontMetrics(bold);
        number.text = QString::number(lastRow);
        const QSize sized = numbers->style()->sizeFromContents(QStyle::CT_HeaderSection, &number, QSize(), numbers);
        // The header's own hint covers the rows present now, which may have fewer digits than
        // lastRow, so the larger one counts.
        width += qMax(sized.width(), numbers->sizeHint().width());
    }
    // With a 1 pixel frame, a 24 pixel heading and 5 rows of 20, this gives 2 + 24 + 100 = 126.
    const int height = frame + table->horizontalHeader()->sizeHint().height() + rows * numbers->defaultSectionSize();
    return {width, height};
}
