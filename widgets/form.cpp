#include "widgets/form.h"

#include "widgets/scaling.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QGroupBox>

void Form::scale(QDialog *dialog, int designWidth, int designHeight, double f)
{
    // Group boxes are no frames, so the shared pass leaves them where their
    // scaled buttons would not fit.
    const QList<QGroupBox *> groups = dialog->findChildren<QGroupBox *>();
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
