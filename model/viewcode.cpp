#include "model/viewcode.h"

#include "model/routerconfig.h"

#include <QCoreApplication>

bool ViewCode::isValid() const
{
    if (isNothing())
        return true;
    if (isInputPort())
        return Kl9::isPort(low());
    return Kl9::isPort(high()) && (isOutputPort() || Kl9::isChannel(low()));
}

QString ViewCode::caption() const
{
    if (isNothing())
        return QString();
    if (high() == Whole)
        return QCoreApplication::translate("ViewCode", "INPUT PORT %1").arg(low());
    if (isOutputPort())
        return QCoreApplication::translate("ViewCode", "OUTPUT PORT %1").arg(high());
    return QCoreApplication::translate("ViewCode", "OUTPUT PORT %1 - CHANNEL %2").arg(high()).arg(low());
}

QString ViewCode::tag() const
{
    if (isNothing())
        return QString();
    if (high() == Whole)
        return QStringLiteral("input%1").arg(low());
    if (isOutputPort())
        return QStringLiteral("output%1").arg(high());
    return QStringLiteral("output%1-channel%2").arg(high()).arg(low());
}
