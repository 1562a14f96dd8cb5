// kl9ctl: the router's rules and identity from a shell or a script.
#include "cli.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9ctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KL9_VERSION));
    return Ctl::run(QCoreApplication::arguments());
}
