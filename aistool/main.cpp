// kl9-ais: AIS logs decoded offline as the AIS test decodes them.
#include "aistool/cli.h"
#include "protocol/standardoutput.h"
#include "protocol/version.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    StandardOutput::guard();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9-ais"));
    QCoreApplication::setApplicationVersion(QLatin1String(Kl9::Version));
    return AisTool::run(QCoreApplication::arguments());
}
