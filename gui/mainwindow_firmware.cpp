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
    return m_firmwareProgress;
}

void MainWindow::slotStartFirmwareUpdate()
{
    if (!m_connected || !m_link || m_firmwareImage.isEmpty())
        return;
    m_firmwareTransfer.start(m_link, m_firmwareImage);
    if (!m_firmwareProgress) {
        m_firmwareProgress = new QProgressDialog(tr("Firmware update...     "), tr("Cancel"), 0, 100, this,
                                               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                                                   | Qt::WindowTitleHint);
        QPalette palette = m_firmwareProgress->palette();
        palette.setColor(QPalette::Window, Palette::SmartAmber);
        palette.setColor(QPalette::Button, Palette::ProgressButtonGrey);
        m_firmwareProgress->setPalette(palette);
        m_firmwareProgress->setAutoFillBackground(true);
        m_firmwareProgress->setWindowModality(Qt::WindowModal);
        m_firmwareProgress->setMinimumDuration(0);
        // It stays up at 100 % until the router has accepted the image.
        m_firmwareProgress->setAutoReset(false);
        m_firmwareProgress->setAutoClose(false);
        QFont font = m_firmwareProgress->font();
        font.setPointSize(9);
        m_firmwareProgress->setFont(font);
        m_firmwareProgress->setFixedSize(m_firmwareProgress->sizeHint());
        m_firmwareProgress->setValue(0);
    }
    m_firmwareConnections = {
        connect(m_firmwareProgress, &QProgressDialog::canceled, this, &MainWindow::slotCancelFirmwareUpdate),
        connect(&m_firmwareTransfer, &FirmwareTransfer::progressed, m_firmwareProgress, &QProgressDialog::setValue),
        connect(&m_firmwareTransfer, &FirmwareTransfer::failed, this, &MainWindow::slotFirmwareFailed),
        connect(&m_firmwareTransfer, &FirmwareTransfer::accepted, this, &MainWindow::slotFirmwareOk),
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
    while (m_link && m_link->queuedCommands() > 0 && waited.elapsed() < drainLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, NmeaSerialPort::SendPeriodMs);
    if (m_link)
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
    if (m_firmwareProgress) {
        OpenWindow::unwire(m_firmwareConnections);
        OpenWindow::close(m_firmwareProgress);
    }
    m_firmwareTransfer.stop();
    m_firmwareImage.clear();
}
