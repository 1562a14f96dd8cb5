// The full upload of the configuration and the save in the router's memory,
// with the wait window until the router reports the result.
#include "gui/mainwindow.h"

#include "model/builders.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "dialogs/waitsavedialog.h"

#include <QMessageBox>

int MainWindow::runMessageBox(int icon, const QString &title, const QString &text, int buttons,
                              const QString &informative)
{
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Icon(icon), title, text,
                                                QMessageBox::StandardButtons(buttons), this);
    box->setInformativeText(informative);
    m_messageBox = box;
    const int answer = box->exec();
    if (!box)
        return QMessageBox::NoButton;
    delete box;
    return answer;
}

void MainWindow::uploadRules()
{
    if (!m_connected || !m_link)
        return;
    for (const QString &sentence : buildUploadSentences(m_config))
        m_link->sendCommand(sentence);
    // The queue goes out one sentence a tick.
    m_uploadOutAtMs = m_linkClock.elapsed() + qint64(m_link->queuedCommands()) * NmeaSerialPort::SendPeriodMs;
}

bool MainWindow::routerMayRunPartialRules() const
{
    // The router says nothing to an upload: only a line heard after its
    // last sentence went out shows that the line carried it all.
    return m_waitSaveDialog || (m_uploadOutAtMs >= 0 && m_routerHeardAtMs <= m_uploadOutAtMs);
}

void MainWindow::offerStoredRulesBack()
{
    const int answer = runMessageBox(
        QMessageBox::Question, tr("KL-9 Router"),
        tr("The last connection on %1 was lost during an upload: the router may run part of those rules.")
            .arg(m_partialRulesPort),
        QMessageBox::Yes | QMessageBox::No,
        tr("Restore the rules stored in the router? The tool disconnects and connects again, and the router goes "
           "back to its stored rules."));
    m_partialRulesPort.clear();
    if (answer == QMessageBox::Yes && m_link) {
        m_reconnectAfterDisconnect = true;
        m_link->sendCommand(KR::line(KR::Sentence::Disconnect));
        return;
    }
    // Kept: what the router has stored is not what it runs, as far as anyone knows.
    m_rulesUnsure = true;
    updateStoredMark();
}

void MainWindow::slotSaveToEeprom()
{
    if (!m_connected)
        return;
    if (m_routerLocked && m_lockCode == 0) {
        runMessageBox(QMessageBox::Critical, tr("Save Rules"),
                      tr("Router KL-9 is LOCKED.\r\nSaving Rules is not posible until you unlock the router."),
                      QMessageBox::Ok);
        return;
    }
    const int answer = runMessageBox(QMessageBox::Question, tr("Save Rules"),
                                     tr("Are you sure you want save rules in Router?"),
                                     QMessageBox::Ok | QMessageBox::Cancel);
    // The link may have ended while the question was open.
    if (answer != QMessageBox::Ok || !m_connected || !m_link)
        return;
    uploadRules();
    m_link->sendCommand(KR::line(KR::Sentence::Store));
    m_storingRules = m_config;

    delete m_waitSaveDialog;
    m_waitSaveDialog = new WaitSaveDialog(m_scale, this);
    m_waitSaveDialog->setModal(true);
    m_waitSaveDialog->show();
}

void MainWindow::slotKRSaveToEepromOk()
{
    delete m_waitSaveDialog;
    setStoredRules(m_storingRules);
    runMessageBox(QMessageBox::Information, tr("KL-9 Router"), tr("Saving rules in the Router is completed"),
                  QMessageBox::Ok);
}

void MainWindow::slotKRSaveToEepromError()
{
    delete m_waitSaveDialog;
    runMessageBox(QMessageBox::Critical, tr("KL-9 Router"), tr("Error saving rules in the Router"), QMessageBox::Ok);
}
