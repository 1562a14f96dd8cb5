#include "widgets/scaling.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Scaling {

int scaled(int value, double f)
{
    return int(std::trunc(value * f));
}

double screenFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
}

static bool isScaledKind(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QFrame *>(w) || qobject_cast<const QLineEdit *>(w);
}

void scaleChildren(QWidget *root, double f)
{
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!isScaledKind(w))
            continue;
        const QRect g = w->geometry();
        const QSize size(scaled(g.width(), f), scaled(g.height(), f));
        w->move(scaled(g.x(), f), scaled(g.y(), f));
        w->setMinimumSize(size);
        w->resize(size);
    }
}

void scaleDialog(QWidget *dialog, int designWidth, int designHeight, double f)
{
    scaleChildren(dialog, f);
    dialog->setFixedSize(scaled(designWidth, f), scaled(designHeight, f));
}

} // namespace Scaling
