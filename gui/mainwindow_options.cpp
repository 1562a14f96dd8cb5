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

void MainWindow::connectOptions()
{
    for (const ChannelRow &row : channelRows) {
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
        if (sender() == channelRows[c].*control)
            return c;
    }
    return -1;
}

void MainWindow::queueFilterMasks(int port, bool firstHalf, bool secondHalf)
{
    if (firstHalf)
        link->sendCommand(buildFltSentence(port, 0, false));
    if (secondHalf)
        link->sendCommand(buildFltSentence(port, 6, false));
}

void MainWindow::slotFilterCheckChanged(bool state)
{
    const int c = senderChannel(&ChannelRow::filter);
    if (c < 0)
        return;
    const EditScope edit(this, tr("Filter"));
    ChannelRule &rule = config.outputs[currentOutputPort].rules[c];
    // Either way the filter starts over as an empty black list, which passes everything.
    rule.filterEnabled = state;
    rule.blackList = true;
    rule.filterMask = 0;
    refreshChannel(c);
    if (connected && link) {
        link->sendCommand(buildRulSentence(currentOutputPort, false));
        queueFilterMasks(currentOutputPort, c < 6, c >= 6);
    }
}

void MainWindow::slotCrsCheckChanged(bool state)
{
    const int c = senderChannel(&ChannelRow::crs);
    if (c < 0)
        return;
    const EditScope edit(this, tr("CRS"));
    config.outputs[currentOutputPort].rules[c].checksumCheck = state;
    refreshChannel(c);
    queueRules();
}

bool MainWindow::runHeaderDialog(int channel)
{
    ChannelRule &rule = config.outputs[currentOutputPort].rules[channel];
    HeaderEditDialog dialog(rule.header, scale, this);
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
    ChannelRule &rule = config.outputs[currentOutputPort].rules[c];
    if (state) {
        rule.headerEnabled = true;
        if (!runHeaderDialog(c)) {
            rule.headerEnabled = false;
            channelRows[c].hdr->setChecked(false);
            return;
        }
    } else {
        rule.headerEnabled = false;
        rule.header.clear();
    }
    if (connected && link) {
        link->sendCommand(buildHdcSentence(currentOutputPort, false));
        link->sendCommand(buildRulSentence(currentOutputPort, false));
    }
    refreshChannel(c);
}

void MainWindow::slotHdrSetClicked()
{
    const int c = senderChannel(&ChannelRow::hdrSet);
    if (c < 0)
        return;
    const EditScope edit(this, tr("HDR"));
    if (!runHeaderDialog(c) || !connected || !link)
        return;
    link->sendCommand(buildHdcSentence(currentOutputPort, false));
    link->sendCommand(buildRulSentence(currentOutputPort, false));
}

void MainWindow::slotSmartClicked()
{
    const int c = senderChannel(&ChannelRow::smart);
    if (c < 0)
        return;
    const EditScope edit(this, tr("Smart Function"));
    ChannelRule &rule = config.outputs[currentOutputPort].rules[c];
    // The AIS function needs firmware newer than 3.4.
    const bool aisAllowed =
        !connected || (versionKnown && Gates::reaches(firmwareMajor, firmwareMinor, Gates::AisFunctions));
    SmartFunctionDialog dialog(rule.smartFunction, aisAllowed, scale, this);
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
    const int port = currentOutputPort;
    FilterDialog dialog(config.table, config.outputs[port].rules[c].filterMask, config.outputs[port].rules[c].blackList,
                     scale, this);
    connect(&dialog, &FilterDialog::signal_reqest_list, this, &MainWindow::slotRequestFilterList);
    offerSeenSentences(dialog, config.outputs[port].rules[c]);
    filterDialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    filterDialog = nullptr;
    if (!accepted)
        return;

    config.table = dialog.table();

    // Which halves of which ports need their filter masks sent again. A
    // deleted sentence leaves every filter, also when its entry now holds a
    // sentence added since; the edited channel's mask, set below, is the
    // dialog's and means the new one.
    MaskHalves marked = config.clearFilterEntries(~config.table.validMask | dialog.deletedEntries());
    ChannelRule &edited = config.outputs[port].rules[c];
    edited.blackList = dialog.blackList();
    edited.filterMask = dialog.mask();

    if (!(connected && link))
        return;
    link->sendCommand(buildRulSentence(port, false));
    marked[port][c >= 6] = true;
    if (dialog.tableChanged()) {
        for (uchar first : {0, 8, 16, 24})
            link->sendCommand(buildFlsSentence(first));
    }
    for (int p = 0; p < Kl9::PortCount; ++p)
        queueFilterMasks(p, marked[p][0], marked[p][1]);
}

void MainWindow::slotRequestFilterList(uint mask)
{
    if (filterDialog)
        filterDialog->setUsageList(filterUsage(config, mask));
}
