// The rules download: each configuration sentence of the router lands in
// the model as it arrives; the closing line redraws the board.
#include "gui/mainwindow.h"

#include "model/builders.h"
#include "model/configreceiver.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/rightclickbutton.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QMessageBox>

// Takes a rules download from the request to a finished board. Arriving sentences are written
// straight into m_config and noted in m_downloadTally, and finishDownload uses that tally to
// decide whether the set is complete. startDownload has to run first, because it keeps the copy of
// the board that abandonDownload puts back. An incomplete set is requested again until
// DownloadAttempts is reached. The sentence builders at the end pass the caller's arguments on to
// free functions, most of them together with data from m_config.
void MainWindow::slotKRNewRule(uchar port, int channel, uchar rules, uchar flags)
{
    applyRule(m_config, port, channel, rules, flags);
    m_downloadTally.noteRule(port, channel);
}

void MainWindow::slotKRNewFilterMask(uchar port, int channel, uint filter_mask)
{
    applyFilterMask(m_config, port, channel, filter_mask);
    m_downloadTally.noteFilterMask(port, channel);
}

void MainWindow::slotKRNewHdr(uchar port, int channel, QString hdr)
{
    applyHeader(m_config, port, channel, hdr);
    m_downloadTally.noteHeader(port, channel);
}

void MainWindow::slotKRNewFilterStr(uchar index, QString flt)
{
    applyFilterStr(m_config, index, flt);
    m_downloadTally.noteFilterStr(index);
}

void MainWindow::slotKRNewPortName(bool b_type, uchar port, QString port_name)
{
    applyPortName(m_config, b_type, port, port_name);
    m_downloadTally.notePortName(b_type, port);
}

void MainWindow::slotKRNewPortSpeed(uchar port, uint spd)
{
    const int index = Kl9::speedIndex(spd);
    // A speed with no index, or a port out of range, is dropped before the tally notes it, so
    // neither the selector nor the model sees it.
    if (index < 0 || !Kl9::isPort(port))
        return;
    m_downloadTally.notePortSpeed(port);
    // Not an edit of the user's, though the handler it runs is.
    const QScopedValueRollback<bool> quiet(m_editsPaused, true);
    // A real change runs the selector's change handler, as a user's choice would.
    m_outputRows[port].speed->setCurrentIndex(index);
    // Model and label are written here too, because setCurrentIndex signals nothing when the
    // selector already shows this index, and the change handler then does not run.
    applyPortSpeed(m_config, port, spd);
    m_inputPorts[port].speedLabel->setText(QString::number(spd));
}

void MainWindow::slotPortSpeedChanged(QString str)
{
    int port = -1;
    for (int k = 0; k < Kl9::PortCount; ++k) {
        // One slot serves the selectors of all the output rows, so the sender tells which port is
        // meant; port stays -1 for any other sender.
        if (sender() == m_outputRows[k].speed)
            port = k;
    }
    if (port < 0)
        return;
    // toUInt gives 0 for text that is not a number, so 0 counts as no speed and changes nothing.
    const uint speed = str.toUInt();
    if (speed == 0)
        return;
    const EditScope edit(this, tr("Speed"));
    m_config.outputs[port].speed = speed;
    m_inputPorts[port].speedLabel->setText(QString::number(speed));
    if (m_connected && m_link)
        m_link->sendCommand(buildSpdSentence(uchar(port), speed));
}

void MainWindow::startDownload()
{
    // The download lands on the board as it comes; an incomplete one must
    // leave the board as it was.
    m_boardBeforeDownload = m_config;
    // A count above 0 marks a download under way. finishDownload looks at the tally only then, and
    // both of its final outcomes set the count back to 0.
    m_downloadAttempt = 1;
    requestDownload();
}

void MainWindow::requestDownload()
{
    // Each attempt starts with an empty tally, so sentences noted in an earlier attempt do not
    // help to complete this one.
    m_downloadTally = DownloadTally();
    m_link->sendCommand(KR::line(KR::Sentence::RulesDownload));
    // The router sends it all in well under a second; without its end, it
    // is over once the link would give up on any answer.
    m_downloadTimer.start(2 * NmeaSerialPort::ConfirmPeriodMs);
}

void MainWindow::slotKRUpdateKRData()
{
    if (!fromCurrentLink())
        return;
    finishDownload();
}

void MainWindow::finishDownload()
{
    // Stopped before the branches, because requestDownload starts the same timer for the next
    // attempt and a later stop would end that new wait.
    m_downloadTimer.stop();
    if (m_downloadAttempt > 0 && !m_downloadTally.isComplete()) {
        // With a limit of 3, for example, incomplete attempts 1 and 2 each lead to another
        // request, and the third to abandonDownload.
        if (m_downloadAttempt < DownloadAttempts) {
            ++m_downloadAttempt;
            requestDownload();
        } else {
            abandonDownload();
        }
        return;
    }
    m_downloadAttempt = 0;
    refreshBoard();
    clearEditHistory();
    setStoredRules(m_config);
    m_pushButtonSaveEeprom->setEnabled(true);
    if (!m_versionKnown)
        m_link->sendCommand(KR::line(KR::Sentence::Version));

    runMessageBox(QMessageBox::Information, tr("KL-9 Router"), tr("NMEA Router KL-9 connected\n   Download rules complete"),
                  QMessageBox::Ok);
    if (m_link && !m_partialRulesPort.isEmpty() && m_partialRulesPort == selectedPort())
        offerStoredRulesBack();
}

void MainWindow::abandonDownload()
{
    m_downloadAttempt = 0;
    m_downloadFailure = tr("After %1 downloads the router's rules still miss %2. The board shows what it showed "
                         "before, and the router goes back to its stored rules at the disconnect. Check the cable "
                         "and connect again.")
                          .arg(DownloadAttempts)
                          .arg(m_downloadTally.missing());
    // Copied before m_config is put back, since showSpeedsChangedFrom needs the speeds the broken
    // download had set.
    const RouterConfig partial = m_config;
    m_config = m_boardBeforeDownload;
    showSpeedsChangedFrom(partial);
    refreshBoard();
    m_link->sendCommand(KR::line(KR::Sentence::Disconnect));
}

QString MainWindow::buildRulSentence(int port, bool upload) const
{
    // The leading :: reaches the free function; inside the class the plain name finds this method,
    // which hides it.
    return ::buildRulSentence(m_config, port, upload);
}

QString MainWindow::buildFltSentence(int port, uchar first, bool upload) const
{
    return ::buildFltSentence(m_config, port, first, upload);
}

QString MainWindow::buildHdcSentence(int port, bool upload) const
{
    return ::buildHdcSentence(m_config, port, upload);
}

QString MainWindow::buildSpdSentence(uchar port, uint baud) const
{
    return ::buildSpdSentence(port, baud);
}

QString MainWindow::buildFlsSentence(uchar first) const
{
    return ::buildFlsSentence(m_config.table, first);
}

QString MainWindow::buildPnmSentence(bool output, uchar first) const
{
    return ::buildPnmSentence(m_config, output, first);
}

QString MainWindow::buildVvwSentence(uchar high, uchar low) const
{
    return ::buildVvwSentence(high, low);
}
