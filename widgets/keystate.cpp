#include "widgets/keystate.h"

#include <QGuiApplication>

namespace KeyState {

bool leftControlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace KeyState
