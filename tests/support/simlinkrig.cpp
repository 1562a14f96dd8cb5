#include "simlinkrig.h"

#include <QCoreApplication>
#include <QTest>

#include <unistd.h>

SimLinkRig::SimLinkRig(const SimRouter::Options &options)
    : sim(options)
{
}

SimRouter::Options SimLinkRig::options(qint32 speed)
{
    static int count = 0;
    SimRouter::Options options;
    options.linkName = QStringLiteral("%1-%2-%3").arg(QCoreApplication::applicationName()).arg(getpid()).arg(++count);
    options.speed = speed;
    return options;
}

bool SimLinkRig::start()
{
    QString error;
    if (!sim.start(&error)) {
        qWarning("simulator: %s", qPrintable(error));
        return false;
    }
    return true;
}

bool SimLinkRig::open()
{
    if (!start())
        return false;
    link.openPort(sim.linkName());
    return true;
}

bool SimLinkRig::connectTool(int timeoutMs)
{
    return open() && QTest::qWaitFor([this] { return link.isEstablished(); }, timeoutMs);
}
