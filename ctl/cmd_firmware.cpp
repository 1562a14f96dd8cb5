// kl9ctl firmware FILE.efw [--yes]: a new firmware into the router, with the
// service dialog's checks and question and the window's transfer
// (firmwaretransfer.h), a progress bar on stderr; then kl9ctl connects
// again and tells the firmware the router came back with.
//
//   kl9ctl  $KRFWS  $KRFWP,1,...  ...  $KRFWF  $KRFWW   the transfer
//   KL-9    reboots
//   kl9ctl  $KRCNT ... handshake, $KRVER                the new firmware's version
#include "ctl/command.h"
#include "model/firmwarefile.h"
#include "model/firmwareimage.h"
#include "ctl/session.h"
#include "protocol/standardoutput.h"

#include <QTextStream>

#include <unistd.h>

namespace Ctl {

namespace {

const QString yesOption = QStringLiteral("yes");

enum class Answer { Yes, No, NoTerminal };

// The service dialog's question, asked on stderr and answered on stdin.
Answer ask(const QByteArray &image)
{
    if (!isatty(STDIN_FILENO))
        return Answer::NoTerminal;
    QTextStream(stderr) << FirmwareFile::question(image) << " [y/N] " << Qt::flush;
    const QString answer = QTextStream(stdin).readLine().trimmed();
    return answer.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0
                   || answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
               ? Answer::Yes
               : Answer::No;
}

// The packets sent, on stderr: one line redrawn on a terminal, else a
// line at every tenth, so that a log stays short.
class ProgressBar
{
public:
    void show(int percent)
    {
        if (percent == m_shown)
            return;
        if (m_terminal) {
            const int filled = percent * width / 100;
            m_err << "\rkl9ctl: firmware [" << QString(filled, QLatin1Char('#'))
                << QString(width - filled, QLatin1Char('.')) << "] "
                << QString::number(percent).rightJustified(3) << " %" << Qt::flush;
            m_drawn = true;
        } else if (percent / 10 != m_shown / 10) {
            m_err << "kl9ctl: firmware " << percent / 10 * 10 << " % sent" << Qt::endl;
        }
        m_shown = percent;
    }
    // Ends the redrawn line before anything else is written.
    void end()
    {
        if (m_drawn)
            m_err << Qt::endl;
        m_drawn = false;
    }

private:
    static constexpr int width = 40;
    const bool m_terminal = isatty(STDERR_FILENO);
    QTextStream m_err{stderr};
    int m_shown = 0;
    bool m_drawn = false;
};

} // namespace

Outcome installFirmware(Session &session, const QByteArray &image, int watchdogMs)
{
    const RouterIdentity &router = session.identity();
    const QString refused = FirmwareFile::versionRefusal(true, router.firmware.major, router.firmware.minor);
    if (!refused.isEmpty())
        return Outcome::failure(Exit::Refused, refused);

    FirmwareTransfer transfer;
    transfer.setWatchdog(watchdogMs);
    ProgressBar bar;
    QString failure;
    if (!session.quiet())
        QObject::connect(&transfer, &FirmwareTransfer::progressed, &transfer,
                         [&bar](int percent) { bar.show(percent); });
    QObject::connect(&transfer, &FirmwareTransfer::failed, &transfer,
                     [&failure](const QString &message) { failure = message; });
    emit session.progress(QStringLiteral("sending %1 bytes of firmware").arg(image.size()));
    transfer.start(&session.link(), image);
    const int end = session.await(&transfer, 0, &FirmwareTransfer::accepted, &FirmwareTransfer::failed);
    bar.end();
    if (end < 0) {
        // The link ended or Ctrl-C: the router drops the transfer at the disconnect.
        transfer.stop();
        return session.outcome();
    }
    if (end == 1)
        return Outcome::failure(Exit::Refused, failure);

    emit session.progress(QStringLiteral("the router took the image and reboots"));
    session.release();
    if (!session.reconnect())
        return session.outcome();
    const Gates::Version loaded = FirmwareImage::version(image);
    if (router.firmware.major != loaded.major || router.firmware.minor != loaded.minor)
        return Outcome::failure(Exit::Refused,
                                QStringLiteral("the router came back with firmware %1, not the image's %2")
                                    .arg(versionText(router.firmware), versionText(loaded)));
    StandardOutput::write(QStringLiteral("firmware ") + versionText(router.firmware)
                          + (router.mode ? QStringLiteral(" mode ") + *router.mode : QString()) + QLatin1Char('\n'));
    return {};
}

Command firmwareCommand()
{
    return {QStringLiteral("firmware"), QStringLiteral("FILE.efw"),
            QStringLiteral("Load a firmware file into the router, as the service dialog does, and tell the firmware "
                           "it comes back with."),
            {QCommandLineOption(yesOption, QStringLiteral("Install without the question; needed without a terminal."))},
            true,
            [](const Invocation &call) {
                const QString path = call.arguments.at(0);
                QByteArray image;
                QString why;
                const FirmwareFile::Load loaded = FirmwareFile::load(path, image, &why);
                if (loaded != FirmwareFile::Load::Ok)
                    return Outcome::failure(Exit::File, FirmwareFile::loadFailure(loaded, path, why));
                if (!call.options.isSet(yesOption)) {
                    switch (ask(image)) {
                    case Answer::Yes:
                        break;
                    case Answer::No:
                        return Outcome{int(Exit::Done), QStringLiteral("nothing installed")};
                    case Answer::NoTerminal:
                        return Outcome::failure(Exit::Usage,
                                                QStringLiteral("no terminal to ask on: give --yes to install %1")
                                                    .arg(path));
                    }
                }
                return withRouter(call, [&image](Session &session) { return installFirmware(session, image); });
            }};
}

} // namespace Ctl
