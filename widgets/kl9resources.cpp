#include "widgets/kl9resources.h"

#include <QDir>
#include <QtGlobal>

// Q_INIT_RESOURCE declares a function, which must happen outside any namespace.
static bool initIcons()
{
    Q_INIT_RESOURCE(icons);
    return true;
}

void kl9InitResources()
{
    static const bool done = initIcons();
    Q_UNUSED(done)
}

QIcon kl9ApplicationIcon()
{
    kl9InitResources();
    QIcon icon;
    const QDir sizes(QStringLiteral(":/appicon"));
    for (const QString &name : sizes.entryList())
        icon.addFile(sizes.filePath(name));
    return icon;
}
