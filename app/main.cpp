// kl9-config: the configuration and monitoring tool of the KL-9 router.
#include "widgets/kl9resources.h"
#include "widgets/tooltipwrap.h"
#include "gui/mainwindow.h"
#include "model/toolsettings.h"
#include "protocol/standardoutput.h"
#include "protocol/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>

#include <cstdio>
#include <cstring>

namespace {

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("kl9-config"));
    QCoreApplication::setApplicationVersion(QLatin1String(Kl9::Version));
}

void describe(QCommandLineParser &parser, const QCommandLineOption &reset)
{
    parser.setApplicationDescription(
        QStringLiteral("Configures and monitors a KL-9 NMEA 0183 router over a serial port.\n"
                       "It keeps the last port, the window's place and the last folders in\n"
                       "$XDG_CONFIG_HOME/kl9-config/kl9-config.conf (by default under ~/.config).\n"
                       "Exit status: 0 when the window was closed, 1 for a wrong option or when\n"
                       "the usage or version could not be written."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(reset);
}

// The usage and the version need no display, but the window's application
// aborts without one: they are answered before it opens.
bool asksUsageOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCommandLineOption reset(QStringLiteral("reset-settings"),
                                   QStringLiteral("Forget the kept settings and start with the defaults."));
    if (asksUsageOrVersion(argc, argv)) {
        StandardOutput::guard();
        QCoreApplication text(argc, argv);
        nameProgram();
        QCommandLineParser parser;
        describe(parser, reset);
        if (!parser.parse(text.arguments())) {
            std::fprintf(stderr, "kl9-config: %s\n", qPrintable(parser.errorText()));
            return 1;
        }
        // Checked to the end, as the other programs' are: a full disk is no success.
        StandardOutput::write(parser.isSet(QStringLiteral("version"))
                                  ? QCoreApplication::applicationName() + QLatin1Char(' ')
                                      + QCoreApplication::applicationVersion() + QLatin1Char('\n')
                                  : parser.helpText());
        return StandardOutput::finish("kl9-config", 0, 1);
    }

    QApplication app(argc, argv);
    nameProgram();
    // Names the desktop entry, whose icon Wayland shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("kl9-config"));
    // The installed icon, on the window and its dialogs.
    QApplication::setWindowIcon(kl9ApplicationIcon());
    ToolTipWrap::install(&app);

    QCommandLineParser parser;
    describe(parser, reset);
    parser.process(app);

    QString refusal;
    const std::unique_ptr<QSettings> store = openToolSettings(&refusal);
    ToolSettings kept;
    if (!store)
        std::fprintf(stderr, "kl9-config: %s\n", qPrintable(refusal));
    else if (!parser.isSet(reset))
        kept = ToolSettings::read(*store);
    MainWindow window;
    window.applySettings(kept);
    window.show();
    const int status = app.exec();
    QString error;
    if (store && !window.settings().save(toolSettingsPath(), &error))
        std::fprintf(stderr, "kl9-config: cannot keep the settings: %s\n", qPrintable(error));
    return status;
}
