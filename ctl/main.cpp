// kl9ctl: the router's rules and identity from a shell or a script.
#include "ctl/cli.h"
#include "ctl/exitstatus.h"
#include "protocol/standardoutput.h"
#include "protocol/version.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    StandardOutput::guard();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9ctl"));
    QCoreApplication::setApplicationVersion(QLatin1String(Kl9::Version));
    return StandardOutput::finish("kl9ctl", Ctl::run(QCoreApplication::arguments()), int(Ctl::Exit::File));
}
