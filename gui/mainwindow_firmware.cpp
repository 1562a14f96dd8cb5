// The firmware transfer (firmwaretransfer.h) under a progress dialog; the
// router's taking the image ends the connection.
#include "gui/mainwindow.h"

#include "protocol/nmeaserialport.h"
#include "gui/openwindows.h"
#include "widgets/palette.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// Longer than any queue the transfer leaves behind takes to go out.
const int drainLimitMs = 2000;

} // namespace

QProgressDialog *MainWindow::firmwareProgressDialog() const
{
    return firmwareProgress;
}

void MainWindow::slotStartFirmwareUpdate()
{
    if (!connected || !link || firmwareImage.isEmpty())
        return;
    firmwareTransfer.start(link, firmwareImage);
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
        firmwareProgress->setFixedSize(firmwareProgress->sizeHint());
        firmwareProgress->setValue(0);
    }
    firmwareConnections = {
        connect(firmwareProgress, &QProgressDialog::canceled, this, &MainWindow::slotCancelFirmwareUpdate),
        connect(&firmwareTransfer, &FirmwareTransfer::progressed, firmwareProgress, &QProgressDialog::setValue),
        connect(&firmwareTransfer, &FirmwareTransfer::failed, this, &MainWindow::slotFirmwareFailed),
        connect(&firmwareTransfer, &FirmwareTransfer::accepted, this, &MainWindow::slotFirmwareOk),
    };
}

void MainWindow::slotFirmwareOk()
{
    // The link's check stays suspended while the technician reads this.
    stopFirmwareUpdate();
    runMessageBox(QMessageBox::Information, tr("Firmware update"),
                  tr("The firmware has been successfully loaded, the router will reboot. Please reconnect to the "
                     "router."),
                  QMessageBox::Ok);
    // A quick Ok must not close the port before the take-the-firmware
    // command has gone out: the router would never start the new image.
    QElapsedTimer waited;
    waited.start();
    while (link && link->queuedCommands() > 0 && waited.elapsed() < drainLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, NmeaSerialPort::SendPeriodMs);
    if (link)
        slotKRSendDisconnect();
}

void MainWindow::slotFirmwareFailed(const QString &message)
{
    stopFirmwareUpdate();
    runMessageBox(QMessageBox::Critical, tr("Firmware update"), message, QMessageBox::Ok);
}

void MainWindow::slotCancelFirmwareUpdate()
{
    stopFirmwareUpdate();
}

void MainWindow::stopFirmwareUpdate()
{
    if (firmwareProgress) {
        OpenWindow::unwire(firmwareConnections);
        OpenWindow::close(firmwareProgress);
    }
    firmwareTransfer.stop();
    firmwareImage.clear();
}
