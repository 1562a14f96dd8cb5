// What each control of the board and the status area does, as a tool tip:
// the gestures and abbreviations a new installer cannot guess.
#include "gui/mainwindow.h"

#include "widgets/dragframe.h"
#include "widgets/clickablelabel.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/rightclickbutton.h"
#include "widgets/statusarea.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Qualified with MainWindow because a free function has no tr() of its own. This keeps the hint in
// the same translation context as the tips it is added to.
QString renameHint()
{
    return MainWindow::tr("Right-click to rename.");
}

} // namespace

// Texts are looked up once, when this runs, so a later change of language needs another call. It
// dereferences every widget, row and status area control without a check, so all of them must
// exist first.
void MainWindow::setToolTips()
{
    m_comboBoxConnectPort->setToolTip(tr("The serial port the router is on"));
    m_pushButtonRescanPorts->setToolTip(tr("Look for serial ports again (F5)"));
    m_pushButtonConnect->setToolTip(tr("Connect to the router, or disconnect (Ctrl+Return)"));
    // Matches the order in slotSaveToEeprom(): the upload of the whole of m_config is queued
    // first, then the Store sentence.
    m_pushButtonSaveEeprom->setToolTip(tr("Send the whole board to the router and store it in its memory, "
                                         "so that it keeps these rules after a restart"));
    m_pushButtonSaveFile->setToolTip(tr("Save the board to a rules file (Ctrl+S)"));
    m_pushButtonLoadFile->setToolTip(tr("Load a rules file onto the board, and into the router while connected "
                                       "(Ctrl+O)"));
    m_pushButtonService->setToolTip(tr("Control-click while connected: the service functions"));
    m_pushButtonReturnInput->setToolTip(tr("Take every input off the shown output port"));

    m_labelKr40Status->setToolTip(tr("The state of the connection to the router"));
    m_labelKr40Port->setToolTip(tr("Port: the router's port the tool is connected to"));
    m_labelFirmwareVersion->setToolTip(tr("The router's firmware version"));
    m_labelFirmwareMode->setToolTip(tr("The router's mode"));
    m_labelKr40Errors->setToolTip(tr("s: the router's status code, as it reports it (0000 when all is well)"));
    m_labelKr40FlashPage->setToolTip(tr("The flash bank the router runs from"));

    // The hint is the same for every port, so one lookup serves the whole loop.
    const QString rename = renameHint();
    // One index runs through m_outputRows, m_inputPorts and m_channelRows, so each needs at least
    // Kl9::PortCount entries. The number shown is the index itself: the first tip reads "Output
    // port 0", not 1.
    for (int k = 0; k < Kl9::PortCount; ++k) {
        m_outputRows[k].button->setToolTip(outputPortToolTip(k));
        m_outputRows[k].speed->setToolTip(tr("The line speed of output port %1").arg(k));
        // The number is filled in before the hint is appended, so arg() never touches the hint.
        // The space that ends the translated text separates the two sentences, and translations
        // must keep it.
        m_inputPorts[k].panel->setToolTip(tr("Input port %1: drag its label onto a channel's Main or Reserve slot; "
                                           "click it to watch its traffic. ")
                                            .arg(k)
                                        + rename);
        // The label repeats a value set elsewhere: showSpeedsChangedFrom() writes the speed of
        // output p into the input panel with the same index.
        m_inputPorts[k].speedLabel->setToolTip(tr("The line speed of port %1, as set on output port %1").arg(k));

        const ChannelRow &row = m_channelRows[k];
        row.number->setToolTip(tr("Channel %1: click to watch what it passes to the output port").arg(k));
        row.mainSlot->setToolTip(tr("Main: the input port whose sentences this channel passes to the output port. "
                                    "Drop an input port's label here."));
        row.reserveSlot->setToolTip(tr("Reserve: the input port the channel takes instead when the main input "
                                       "falls silent. Drop an input port's label here."));
        row.filter->setToolTip(tr("Filter: pass only the chosen sentences (white list), or all but them (black "
                                  "list)"));
        row.filterSet->setToolTip(tr("Choose the filter's sentences and its kind"));
        row.crs->setToolTip(tr("CRS: drop the sentences whose checksum is wrong"));
        row.smart->setToolTip(tr("Smart function: the kind of instrument on the channel's inputs (GPS, HEADING, "
                                 "DEPTH, ARPA or AIS), which the router handles as such. Amber while one is on."));
        row.hdr->setToolTip(tr("HDR: replace the talker of every sentence (the two letters after $ or !) with "
                               "the header given"));
        row.header->setToolTip(tr("The talker header the sentences get"));
        row.hdrSet->setToolTip(tr("Change the talker header"));
    }

    // MonitorPanel's constructor puts the same source texts on this list, the play button, the
    // receive port label and the two checksum labels, but in its own translation context. The call
    // that runs last wins, so change the wording in both places.
    m_status->monitorList()->setToolTip(
        tr("The newest lines of the watched port or channel; right-click to copy, record or count them"));
    m_status->playButton()->setToolTip(tr("Pause or resume the monitor"));
    m_status->viewSmallButton()->setToolTip(tr("Collapse the monitor to a strip"));
    m_status->viewBigButton()->setToolTip(tr("Expand the monitor"));
    m_status->viewSpeedButton()->setToolTip(tr("Show or hide the line speeds beside the input ports"));
    m_status->receivePortLabel()->setToolTip(tr("The port or channel whose traffic the monitor shows"));
    m_status->lockLabel()->setToolTip(tr("Click: red LOCK, enter the password to unlock the router; blue UNLOCK, "
                                       "lock it again"));
    m_status->notStoredLabel()->setToolTip(tr("The board differs from the rules the router has stored: Save Rules "
                                            "in Router keeps them, a disconnect loses them"));
    // Caption and count share one text, so hovering over either explains the number.
    const QString crs = tr("Sentences heard with a wrong checksum since connecting");
    m_status->crsLabel()->setToolTip(crs);
    m_status->crsErrorsCountLabel()->setToolTip(crs);
}

// Takes the zero-based index and shows it unchanged. As with the input ports, arg() runs before
// the hint is added, and the trailing space keeps the sentences apart.
QString MainWindow::outputPortToolTip(int port) const
{
    return tr("Output port %1: click to show and edit its channels. ").arg(port) + renameHint();
}
