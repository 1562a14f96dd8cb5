/*
 * Carries clicks on a channel's option boxes and buttons into that channel's rule on the current
 * output port. Each click handler opens a history Scope, changes the model directly or through a
 * modal dialog, and sends the sentences the change touches. A cancelled dialog leaves the model as
 * it was, so no step is recorded. The filter reaches furthest: its sentence table is shared, so an
 * edit there can change the masks of other channels and ports.
 */
#include "gui/board/channeloptions.h"

#include "dialogs/filterdialog.h"
#include "dialogs/filterusage.h"
#include "dialogs/headereditdialog.h"
#include "dialogs/smartfunctiondialog.h"
#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/routersession.h"
#include "model/builders.h"
#include "model/gates.h"

#include <QCheckBox>
#include <QPushButton>

ChannelOptions::ChannelOptions(Board *board, EditHistory *history, RouterSession *session, QWidget *window,
                               double scale)
    : QObject(window)
    , m_board(board)
    , m_history(history)
    , m_session(session)
    , m_window(window)
    , m_scale(scale)
{
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        const Board::ChannelRow &row = board->channelRow(c);
        // The boxes are wired by clicked, which a setChecked from code does not emit, so setting a
        // box from the model does not run its handler again.
        connect(row.filter, &QCheckBox::clicked, this, [this, c](bool on) { filterChecked(c, on); });
        connect(row.filterSet, &QPushButton::clicked, this, [this, c] { chooseFilter(c); });
        connect(row.crs, &QCheckBox::clicked, this, [this, c](bool on) { crsChecked(c, on); });
        connect(row.hdr, &QCheckBox::clicked, this, [this, c](bool on) { hdrChecked(c, on); });
        connect(row.hdrSet, &QPushButton::clicked, this, [this, c] { setHeader(c); });
        connect(row.smart, &QPushButton::clicked, this, [this, c] { chooseSmartFunction(c); });
    }
}

void ChannelOptions::sendRules(int port)
{
    m_session->send(buildRulSentence(m_board->config(), port, false));
}

// A port's masks travel in two sentences, one for the channels below 6 and one for those from 6
// on. A change to channel 7 alone needs only the second.
void ChannelOptions::sendFilterMasks(int port, bool firstHalf, bool secondHalf)
{
    if (firstHalf)
        m_session->send(buildFltSentence(m_board->config(), port, 0, false));
    if (secondHalf)
        m_session->send(buildFltSentence(m_board->config(), port, 6, false));
}

void ChannelOptions::filterChecked(int c, bool on)
{
    const EditHistory::Scope edit(m_history, tr("Filter"));
    const int port = m_board->currentOutputPort();
    ChannelRule &rule = m_board->config().outputs[port].rules[c];
    // Either way the filter starts over as an empty black list, which passes everything.
    rule.filterEnabled = on;
    rule.blackList = true;
    rule.filterMask = 0;
    m_board->refreshChannel(c);
    sendRules(port);
    sendFilterMasks(port, c < 6, c >= 6);
}

void ChannelOptions::crsChecked(int c, bool on)
{
    const EditHistory::Scope edit(m_history, tr("CRS"));
    m_board->config().outputs[m_board->currentOutputPort()].rules[c].checksumCheck = on;
    m_board->refreshChannel(c);
    sendRules(m_board->currentOutputPort());
}

// Returns false on cancel with the rule untouched. It neither opens a Scope nor sends anything;
// both are left to the caller, which knows whether the header was just switched on or only edited.
bool ChannelOptions::runHeaderDialog(int channel)
{
    ChannelRule &rule = m_board->config().outputs[m_board->currentOutputPort()].rules[channel];
    HeaderEditDialog dialog(rule.header, m_scale, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rule.header = dialog.text();
    m_board->refreshChannel(channel);
    return true;
}

void ChannelOptions::hdrChecked(int c, bool on)
{
    const EditHistory::Scope edit(m_history, tr("HDR"));
    const int port = m_board->currentOutputPort();
    ChannelRule &rule = m_board->config().outputs[port].rules[c];
    // The rule is switched on before the dialog runs, so that an accepted dialog refreshes the row
    // in its new state. A cancel has to take this back: the model then equals the Scope's copy and
    // no step appears.
    if (on) {
        rule.headerEnabled = true;
        if (!runHeaderDialog(c)) {
            rule.headerEnabled = false;
            // The click has already ticked the box and nothing refreshes the row on this way out,
            // so the tick is removed by hand.
            m_board->channelRow(c).hdr->setChecked(false);
            return;
        }
    } else {
        rule.headerEnabled = false;
        // Unticking drops the text too; the next tick starts the dialog from an empty header.
        rule.header.clear();
    }
    m_session->send(buildHdcSentence(m_board->config(), port, false));
    sendRules(port);
    m_board->refreshChannel(c);
}

void ChannelOptions::setHeader(int c)
{
    const EditHistory::Scope edit(m_history, tr("HDR"));
    if (!runHeaderDialog(c))
        return;
    const int port = m_board->currentOutputPort();
    m_session->send(buildHdcSentence(m_board->config(), port, false));
    sendRules(port);
}

void ChannelOptions::chooseSmartFunction(int c)
{
    const EditHistory::Scope edit(m_history, tr("Smart Function"));
    ChannelRule &rule = m_board->config().outputs[m_board->currentOutputPort()].rules[c];
    // The AIS function needs firmware newer than 3.4.
    const bool aisAllowed = !m_session->isConnected() || m_session->identity().reaches(Gates::AisFunctions);
    SmartFunctionDialog dialog(rule.smartFunction, aisAllowed, m_scale, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    rule.smartFunction = dialog.code();
    m_board->refreshChannel(c);
    sendRules(m_board->currentOutputPort());
}

void ChannelOptions::chooseFilter(int c)
{
    const EditHistory::Scope edit(m_history, tr("Filter"));
    const int port = m_board->currentOutputPort();
    RouterConfig &config = m_board->config();
    FilterDialog dialog(config.table, config.outputs[port].rules[c].filterMask, config.outputs[port].rules[c].blackList,
                        m_scale, m_window);
    dialog.setPlace(port, c, config.outputs[port].name);
    connect(&dialog, &FilterDialog::signal_reqest_list, this, &ChannelOptions::showFilterUsage);
    emit filterDialogOpening(&dialog, config.outputs[port].rules[c]);
    // Lets showFilterUsage answer the dialog's requests, which arrive while exec is running.
    m_filterDialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_filterDialog = nullptr;
    if (!accepted)
        return;

    // The new table must be in place first: the clearing below takes its valid entries from it.
    config.table = dialog.table();

    // Which halves of which ports need their filter masks sent again. A
    // deleted sentence leaves every filter, also when its entry now holds a
    // sentence added since; the edited channel's mask, set below, is the
    // dialog's and means the new one.
    MaskHalves marked = config.clearFilterEntries(~config.table.validMask | dialog.deletedEntries());
    ChannelRule &edited = config.outputs[port].rules[c];
    edited.blackList = dialog.blackList();
    edited.filterMask = dialog.mask();

    // The model is complete by now, so an offline edit still becomes a step when the Scope ends.
    if (!m_session->isConnected())
        return;
    sendRules(port);
    // The comparison serves as the index: channel 7 marks half 1, channel 2 half 0. The edited
    // half goes out even if the clearing touched nothing in it.
    marked[port][c >= 6] = true;
    if (dialog.tableChanged()) {
        // Four sentences, each starting eight entries after the one before. They precede the
        // masks, whose bits refer to the entries of this table.
        for (uchar first : {0, 8, 16, 24})
            m_session->send(buildFlsSentence(config.table, first));
    }
    for (int p = 0; p < Kl9::PortCount; ++p)
        sendFilterMasks(p, marked[p][0], marked[p][1]);
}

// The list is worked out from the model, which the open dialog has not changed yet.
void ChannelOptions::showFilterUsage(uint mask)
{
    if (m_filterDialog)
        m_filterDialog->setUsageList(filterUsage(m_board->config(), mask));
}
