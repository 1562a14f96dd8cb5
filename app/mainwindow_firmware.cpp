// Loading a new firmware into the router: numbered 32-byte packets, each
// acknowledged before the next, under a six-second watchdog, then the
// command to take it and reboot, which ends the connection.
#include "mainwindow.h"

#include "builders.h"
#include "firmwarefile.h"
#include "krsentences.h"
#include "nmeaserialport.h"
#include "openwindows.h"
#include "palette.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// Drives a firmware load as a chain of slots, each started by a signal from the router. The start
// command leads to the ready signal, which sends packet 1; each acknowledgement sends the next
// packet; past the end the finish command goes out, and the router's OK brings the write command.
// The image, the packet number, the watchdog timer and the progress dialog are shared window
// state, and stopFirmwareUpdate resets them after success, error, timeout or cancel.
const int watchdogMs = 6000;
// Longer than any queue the transfer leaves behind takes to go out.
const int drainLimitMs = 2000;

} // namespace

QProgressDialog *MainWindow::firmwareProgressDialog() const
{
    return firmwareProgress;
}

void MainWindow::slotStartFirmwareUpdate()
{
    // stopFirmwareUpdate clears the image, so after any ended transfer an image has to be loaded
    // again before this slot does anything.
    if (!connected || !link || firmwareImage.isEmpty())
        return;
    link->sendCommand(KR::line(KR::Sentence::FirmwareStart));
    // Restarted with each later packet, so the limit applies to a single answer and not to the
    // whole transfer.
    firmwareTimer.start(watchdogMs);
    if (!firmwareProgress) {
        firmwareProgress = new QProgressDialog(tr("Firmware update...     "), tr("Cancel"), 0, 100, this,
                                               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                                                   | Qt::WindowTitleHint);
        QPalette palette = firmwareProgress->palette();
        palette.setColor(QPalette::Window, Palette::SmartAmber);
        palette.setColor(QPalette::Button, Palette::ProgressButtonGrey);
        firmwareProgress->setPalette(palette);
        firmwareProgress->setAutoFillBackground(true);
        firmwareProgress->setWindowModality(Qt::WindowModal);
        firmwareProgress->setMinimumDuration(0);
        // It stays up at 100 % until the router has accepted the image.
        firmwareProgress->setAutoReset(false);
        firmwareProgress->setAutoClose(false);
        QFont font = firmwareProgress->font();
        font.setPointSize(9);
        firmwareProgress->setFont(font);
        // Taken after the font is set, because the size hint depends on it.
        firmwareProgress->setFixedSize(firmwareProgress->sizeHint());
        firmwareProgress->setValue(0);
    }
    // Kept as a list so that stopFirmwareUpdate can undo them together; otherwise a second
    // transfer would run each slot twice.
    firmwareConnections = {
        connect(firmwareProgress, &QProgressDialog::canceled, this, &MainWindow::slotCancelFirmwareUpdate),
        connect(link, &NmeaSerialPort::signalKRFwPacket, this, &MainWindow::slotFirmwarePacket),
        connect(link, &NmeaSerialPort::signalKRFwError, this, &MainWindow::slotFirmwareError),
        connect(link, &NmeaSerialPort::signalKRReadyFirmwareUpdate, this, &MainWindow::slotReadyFirmwareUpdate),
        connect(link, &NmeaSerialPort::signalKRFwOk, this, &MainWindow::slotFirmwareOk),
        connect(&firmwareTimer, &QTimer::timeout, this, &MainWindow::slotFirmwareTimeout),
    };
}

void MainWindow::slotReadyFirmwareUpdate()
{
    // Packets count from 1, and this is also the number the first acknowledgement must carry.
    firmwarePacket = 1;
    QString packet;
    // If packet 1 cannot be built nothing is sent, and the watchdog started with the start command
    // ends the attempt.
    if (link && buildFwpSentence(packet, 1) == FwpBuilt) {
        firmwareTimer.start(watchdogMs);
        link->sendCommand(packet);
    }
}

void MainWindow::slotFirmwarePacket(uint packet_number)
{
    if (!link)
        return;
    // firmwarePacket is the number sent last. With packet 5 out, a repeated acknowledgement of 4
    // ends the transfer.
    if (packet_number != uint(firmwarePacket)) {
        // Stopped before the message opens, so the watchdog cannot fire while the user reads it.
        stopFirmwareUpdate();
        runMessageBox(QMessageBox::Critical, tr("Firmware update"), tr("Error firmware update. code: -1"),
                      QMessageBox::Ok);
        return;
    }
    firmwarePacket = int(packet_number) + 1;
    QString packet;
    switch (buildFwpSentence(packet, uint(firmwarePacket))) {
    case FwpBuilt:
        firmwareTimer.start(watchdogMs);
        link->sendCommand(packet);
        // Comes last because setValue on a modal progress dialog processes events, and a cancel
        // handled there resets the transfer state.
        if (firmwareProgress)
            firmwareProgress->setValue(FirmwareFile::progress(firmwarePacket, firmwareImage.size()));
        return;
    // An image of 64 bytes has packets 1 and 2; the acknowledgement of 2 asks for packet 3, which
    // lies past the end.
    case FwpPastEnd:
        firmwareTimer.start(watchdogMs);
        link->sendCommand(KR::line(KR::Sentence::FirmwareFinish));
        return;
    default:
        stopFirmwareUpdate();
        runMessageBox(QMessageBox::Critical, tr("Firmware update"), tr("Error firmware update. code: -2"),
                      QMessageBox::Ok);
        return;
    }
}

void MainWindow::slotFirmwareOk()
{
    if (!link)
        return;
    link->sendCommand(KR::line(KR::Sentence::FirmwareWrite));
    // The router reboots: its silence must not end the link before the
    // command is out and the technician has read the message.
    link->suspendLinkCheck();
    stopFirmwareUpdate();
    runMessageBox(QMessageBox::Information, tr("Firmware update"),
                  tr("The firmware has been successfully loaded, the router will reboot. Please reconnect to the "
                     "router."),
                  QMessageBox::Ok);
    // A quick Ok must not close the port before the take-the-firmware
    // command has gone out: the router would never start the new image.
    QElapsedTimer waited;
    waited.start();
    // Events handled here can drop the connection, so link is read again on each pass and once
    // more after the loop.
    while (link && link->queuedCommands() > 0 && waited.elapsed() < drainLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, NmeaSerialPort::SendPeriodMs);
    if (link)
        slotKRSendDisconnect();
}

void MainWindow::slotFirmwareError(uint error_code)
{
    stopFirmwareUpdate();
    // The router's code is unsigned, so it cannot be confused with the -1 and -2 reported by
    // slotFirmwarePacket.
    runMessageBox(QMessageBox::Critical, tr("Firmware update"), tr("Error firmware update. code: %1").arg(error_code),
                  QMessageBox::Ok);
}

void MainWindow::slotFirmwareTimeout()
{
    stopFirmwareUpdate();
    runMessageBox(QMessageBox::Critical, tr("Firmware update"), tr("Error: Firmware update timeout"),
                  QMessageBox::Ok);
}

void MainWindow::slotCancelFirmwareUpdate()
{
    stopFirmwareUpdate();
}

void MainWindow::stopFirmwareUpdate()
{
    // Unwired before closing: a QProgressDialog emits canceled when it is closed, which would lead
    // back into this method.
    if (firmwareProgress) {
        OpenWindow::unwire(firmwareConnections);
        OpenWindow::close(firmwareProgress);
    }
    firmwareImage.clear();
    firmwareTimer.stop();
    firmwarePacket = 0;
}
