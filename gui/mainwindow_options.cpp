// The options of an input channel: the sentence filter with its shared
// table, the checksum check, the talker header and the smart function. The
// model changes first; while connected the router gets single edits.
#include "gui/mainwindow.h"

#include "model/builders.h"
#include "dialogs/filterdialog.h"
#include "dialogs/filterusage.h"
#include "model/gates.h"
#include "dialogs/headereditdialog.h"
#include "protocol/nmeaserialport.h"
#include "dialogs/smartfunctiondialog.h"

#include <QCheckBox>
#include <QPushButton>

// Carries the edits of a channel's options into m_config for the current output port and, while
// connected, on to the router. The controls of all rows share one slot per kind; the slot finds
// its row through senderChannel() and does nothing on -1. The build calls get a port or a start
// index but no option values, so the model has to be changed before a sentence is built. The
// connections use clicked, which Qt does not emit for setChecked(), so setting a box from code
// does not run these slots.
void MainWindow::connectOptions()
{
    for (const ChannelRow &row : m_channelRows) {
        connect(row.filter, &QCheckBox::clicked, this, &MainWindow::slotFilterCheckChanged);
        connect(row.filterSet, &QPushButton::clicked, this, &MainWindow::slotFilterSetClicked);
        connect(row.crs, &QCheckBox::clicked, this, &MainWindow::slotCrsCheckChanged);
        connect(row.hdr, &QCheckBox::clicked, this, &MainWindow::slotHdrCheckChanged);
        connect(row.hdrSet, &QPushButton::clicked, this, &MainWindow::slotHdrSetClicked);
        connect(row.smart, &QPushButton::clicked, this, &MainWindow::slotSmartClicked);
    }
}

// The row whose control of this kind sent the signal; -1 for any other sender.
template<typename W>
int MainWindow::senderChannel(W *ChannelRow::*control) const
{
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        if (sender() == m_channelRows[c].*control)
            return c;
    }
    // sender() is set only while a slot runs from a signal, so a slot called directly also ends up
    // here and changes nothing.
    return -1;
}

// A port's filter masks travel in two sentences, one starting at channel 0 and one at channel 6,
// so a change to one channel needs only its own half. Channel 7, for example, needs just the
// second.
void MainWindow::queueFilterMasks(int port, bool firstHalf, bool secondHalf)
{
    if (firstHalf)
        m_link->sendCommand(buildFltSentence(port, 0, false));
    if (secondHalf)
        m_link->sendCommand(buildFltSentence(port, 6, false));
}

void MainWindow::slotFilterCheckChanged(bool state)
{
    const int c = senderChannel(&ChannelRow::filter);
    if (c < 0)
        return;
    const EditScope edit(this, tr("Filter"));
    ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[c];
    // Either way the filter starts over as an empty black list, which passes everything.
    rule.filterEnabled = state;
    rule.blackList = true;
    rule.filterMask = 0;
    refreshChannel(c);
    if (m_connected && m_link) {
        // The rules sentence goes out before the mask in the filter slots; keep the two together,
        // as a check box change touches both the flag and the mask.
        m_link->sendCommand(buildRulSentence(m_currentOutputPort, false));
        queueFilterMasks(m_currentOutputPort, c < 6, c >= 6);
    }
}

void MainWindow::slotCrsCheckChanged(bool state)
{
    const int c = senderChannel(&ChannelRow::crs);
    if (c < 0)
        return;
    const EditScope edit(this, tr("CRS"));
    m_config.outputs[m_currentOutputPort].rules[c].checksumCheck = state;
    refreshChannel(c);
    queueRules();
}

// Shared by the HDR check box and its set button. Cancel leaves the stored header as it was and
// returns false, so the callers know that there is nothing to send.
bool MainWindow::runHeaderDialog(int channel)
{
    ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[channel];
    HeaderEditDialog dialog(rule.header, m_scale, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rule.header = dialog.text();
    refreshChannel(channel);
    return true;
}

void MainWindow::slotHdrCheckChanged(bool state)
{
    const int c = senderChannel(&ChannelRow::hdr);
    if (c < 0)
        return;
    const EditScope edit(this, tr("HDR"));
    ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[c];
    if (state) {
        // Set before the dialog runs, because runHeaderDialog() refreshes the row on OK and the
        // row should then already show the header as enabled.
        rule.headerEnabled = true;
        if (!runHeaderDialog(c)) {
            rule.headerEnabled = false;
            // Cancel takes the tick back. setChecked() emits no clicked signal, so this does not
            // enter the slot again, and the router is sent nothing.
            m_channelRows[c].hdr->setChecked(false);
            return;
        }
    } else {
        rule.headerEnabled = false;
        rule.header.clear();
    }
    if (m_connected && m_link) {
        m_link->sendCommand(buildHdcSentence(m_currentOutputPort, false));
        m_link->sendCommand(buildRulSentence(m_currentOutputPort, false));
    }
    refreshChannel(c);
}

void MainWindow::slotHdrSetClicked()
{
    const int c = senderChannel(&ChannelRow::hdrSet);
    if (c < 0)
        return;
    const EditScope edit(this, tr("HDR"));
    // On OK the model already holds the new text, so without a connection the edit is kept and
    // only the sending is skipped.
    if (!runHeaderDialog(c) || !m_connected || !m_link)
        return;
    m_link->sendCommand(buildHdcSentence(m_currentOutputPort, false));
    m_link->sendCommand(buildRulSentence(m_currentOutputPort, false));
}

void MainWindow::slotSmartClicked()
{
    const int c = senderChannel(&ChannelRow::smart);
    if (c < 0)
        return;
    const EditScope edit(this, tr("Smart Function"));
    ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[c];
    // The AIS function needs firmware newer than 3.4.
    const bool aisAllowed =
        !m_connected || (m_versionKnown && Gates::reaches(m_firmwareMajor, m_firmwareMinor, Gates::AisFunctions));
    SmartFunctionDialog dialog(rule.smartFunction, aisAllowed, m_scale, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    rule.smartFunction = dialog.code();
    refreshChannel(c);
    queueRules();
}

void MainWindow::slotFilterSetClicked()
{
    const int c = senderChannel(&ChannelRow::filterSet);
    if (c < 0)
        return;
    const EditScope edit(this, tr("Filter"));
    const int port = m_currentOutputPort;
    FilterDialog dialog(m_config.table, m_config.outputs[port].rules[c].filterMask, m_config.outputs[port].rules[c].blackList,
                     m_scale, this);
    connect(&dialog, &FilterDialog::signal_reqest_list, this, &MainWindow::slotRequestFilterList);
    offerSeenSentences(dialog, m_config.outputs[port].rules[c]);
    // Lets slotRequestFilterList() reach the dialog while exec() runs. The dialog lives on the
    // stack, so the pointer has to be cleared as soon as exec() returns, before any early return.
    m_filterDialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_filterDialog = nullptr;
    if (!accepted)
        return;

    // The new table must be in place first: the next step takes the free entries from its
    // validMask.
    m_config.table = dialog.table();

    // Which halves of which ports need their filter masks sent again. A
    // deleted sentence leaves every filter, also when its entry now holds a
    // sentence added since; the edited channel's mask, set below, is the
    // dialog's and means the new one.
    MaskHalves marked = m_config.clearFilterEntries(~m_config.table.validMask | dialog.deletedEntries());
    ChannelRule &edited = m_config.outputs[port].rules[c];
    edited.blackList = dialog.blackList();
    edited.filterMask = dialog.mask();

    if (!(m_connected && m_link))
        return;
    m_link->sendCommand(buildRulSentence(port, false));
    // The comparison serves as the index: channel 5 marks half 0, channel 6 marks half 1. The
    // edited half is sent even if the clearing did not touch it.
    marked[port][c >= 6] = true;
    if (dialog.tableChanged()) {
        // The mask bits refer to table entries, so a changed table goes out ahead of the masks, in
        // four sentences starting at entries 0, 8, 16 and 24.
        for (uchar first : {0, 8, 16, 24})
            m_link->sendCommand(buildFlsSentence(first));
    }
    for (int p = 0; p < Kl9::PortCount; ++p)
        queueFilterMasks(p, marked[p][0], marked[p][1]);
}

// Answers the filter dialog while it is open; at other times m_filterDialog is null and the
// request is dropped.
void MainWindow::slotRequestFilterList(uint mask)
{
    if (m_filterDialog)
        m_filterDialog->setUsageList(filterUsage(m_config, mask));
}
