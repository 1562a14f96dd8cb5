/*
 * Moves whole sets of rules between the board, the router and rules files. A download replaces the
 * model and resets the history's marks; an upload queues the whole board, and a store adds the
 * store command and waits behind a modal window until the router's answer reaches stored. Clock
 * times of the last upload and of the last line heard show whether a lost link may have left the
 * router with part of the rules. The port is then remembered, and the next download from it offers
 * to bring the stored rules back. Message boxes can outlast the link, so the session is asked
 * again after them.
 */
#include "gui/board/rulestransfer.h"

#include "dialogs/waitsavedialog.h"
#include "gui/board/board.h"
#include "gui/board/boardeditor.h"
#include "gui/board/edithistory.h"
#include "gui/openwindows.h"
#include "gui/routersession.h"
#include "model/builders.h"
#include "model/rulesfile.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "widgets/filechooser.h"
#include "widgets/form.h"
#include "widgets/rightclickbutton.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>

using Form::place;

RulesTransfer::RulesTransfer(Board *board, BoardEditor *editor, EditHistory *history, RouterSession *session,
                             QFrame *toolBar, QWidget *window, double scale)
    : QObject(window)
    , m_board(board)
    , m_editor(editor)
    , m_history(history)
    , m_session(session)
    , m_window(window)
    , m_scale(scale)
{
    // Both m_routerHeardAtMs and m_uploadOutAtMs are read from this clock, so they can be
    // compared.
    m_linkClock.start();
    m_storeButton = place<RightClickButton>(toolBar, QStringLiteral("pushButton_SaveEEPROM"), 410, 6, 90, 35);
    m_storeButton->setText(tr("Save Rules\nin Router"));
    // Enabled by takeDownload and switched off again by ending, so nothing can be stored before
    // the router's own rules have arrived.
    m_storeButton->setEnabled(false);
    m_storeButton->setToolTip(tr("Send the whole board to the router and store it in its memory, so that it keeps "
                                 "these rules after a restart"));
    auto *saveButton = place<RightClickButton>(toolBar, QStringLiteral("pushButton_SaveFile"), 510, 6, 90, 35);
    saveButton->setText(tr("Save Rules\nto File"));
    saveButton->setToolTip(tr("Save the board to a rules file (Ctrl+S)"));
    auto *loadButton = place<RightClickButton>(toolBar, QStringLiteral("pushButton_LoadFile"), 610, 6, 90, 35);
    loadButton->setText(tr("Load Rules\nfrom File"));
    loadButton->setToolTip(tr("Load a rules file onto the board, and into the router while connected (Ctrl+O)"));
    connect(m_storeButton, &QPushButton::clicked, this, &RulesTransfer::store);
    connect(saveButton, &QPushButton::clicked, this, &RulesTransfer::chooseFileToSave);
    connect(loadButton, &QPushButton::clicked, this, &RulesTransfer::chooseFileToLoad);

    m_loadAction = new QAction(tr("Load Rules from File..."), window);
    m_loadAction->setShortcut(QKeySequence::Open);
    connect(m_loadAction, &QAction::triggered, this, &RulesTransfer::chooseFileToLoad);
    m_saveAction = new QAction(tr("Save Rules to File..."), window);
    m_saveAction->setShortcut(QKeySequence::Save);
    connect(m_saveAction, &QAction::triggered, this, &RulesTransfer::chooseFileToSave);
    window->addAction(m_loadAction);
    window->addAction(m_saveAction);

    connect(session, &RouterSession::opened, this, [this](NmeaSerialPort *link) {
        // -1 means that nothing has been uploaded on this link yet.
        m_uploadOutAtMs = -1;
        connect(link, &NmeaSerialPort::signalKRNMEA_receive, this, [this] { m_routerHeardAtMs = m_linkClock.elapsed(); });
        // Queued, so that stored runs after the link's signal has returned: it opens message boxes
        // and may close the session.
        connect(link, &NmeaSerialPort::signalKRSaveEepromOk, this, [this] { stored(true); }, Qt::QueuedConnection);
        connect(link, &NmeaSerialPort::signalKRSaveEepromError, this, [this] { stored(false); }, Qt::QueuedConnection);
    });
    connect(session, &RouterSession::downloaded, this, &RulesTransfer::takeDownload);
    // Only kept here; ended shows it once the session is over.
    connect(session, &RouterSession::downloadFailed, this, [this](const QString &text) { m_downloadFailure = text; });
    connect(session, &RouterSession::ending, this, &RulesTransfer::ending);
    connect(session, &RouterSession::ended, this, &RulesTransfer::ended);
}

// The open box is held in m_box, where ending deletes it when the link goes.
int RulesTransfer::runBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                          QMessageBox::StandardButtons buttons, const QString &informative)
{
    return OpenWindow::runBox(m_box, m_window, icon, title, text, buttons, informative);
}

// Puts the router's rules on the board and makes them the new base of the history. The old steps
// are cleared before the kept edits are applied, or their step would be lost too. The stored and
// saved rules are also set before that, so the kept edits count as changes against them.
void RulesTransfer::takeDownload(const RouterConfig &rules)
{
    {
        const EditHistory::Pause pause(m_history);
        const RouterConfig shown = m_board->config();
        m_board->config() = rules;
        // The selectors move as the download sets the speeds: one that
        // changes tells the router its speed again, as a choice would.
        for (int port = 0; port < Kl9::PortCount; ++port) {
            // takeSpeed ignores a speed that is not offered. With the shown speed put back first,
            // model and selector still agree in that case.
            m_board->config().outputs[port].speed = shown.outputs[port].speed;
            m_editor->takeSpeed(port, rules.outputs[port].speed);
        }
    }
    m_board->refresh();
    m_history->clear();
    // Taken from the board rather than from the download, as the two differ where a speed was
    // ignored.
    m_history->setStoredRules(m_board->config());
    m_history->setSavedRules(m_board->config());
    m_history->applyKeptEdits();
    m_storeButton->setEnabled(true);
    runBox(QMessageBox::Information, tr("KL-9 Router"), tr("Connected to the KL-9 router.\nThe rules download is complete."),
           QMessageBox::Ok);
    // The box above may have stayed open until the link ended. The offer is made only on the port
    // where the upload was cut off.
    if (m_session->isConnected() && !m_partialRulesPort.isEmpty() && m_partialRulesPort == m_session->portName())
        offerStoredRulesBack();
}

void RulesTransfer::upload()
{
    if (!m_session->isConnected())
        return;
    for (const QString &sentence : buildUploadSentences(m_board->config()))
        m_session->send(sentence);
    // The queue goes out one sentence a tick.
    m_uploadOutAtMs =
        m_linkClock.elapsed() + qint64(m_session->link()->queuedCommands()) * NmeaSerialPort::SendPeriodMs;
}

bool RulesTransfer::routerMayRunPartialRules() const
{
    // The router says nothing to an upload: only a line heard after its
    // last sentence went out shows that the line carried it all.
    return m_waitSaveDialog || (m_uploadOutAtMs >= 0 && m_routerHeardAtMs <= m_uploadOutAtMs);
}

void RulesTransfer::ending(const QString &reason)
{
    // Must come before the wait window is deleted below, because routerMayRunPartialRules reads a
    // waiting store from it. An ending without a reason leaves no note.
    if (!reason.isEmpty() && m_session->isConnected() && routerMayRunPartialRules()) {
        m_partialRulesPort = m_session->portName();
        m_session->noteOnEnd(tr("The link was lost during an upload: the router may run part of the new rules "
                                "until it is disconnected or restarted. Connect again to restore its stored rules."));
    }
    // A store cut off by the end of the link must not make a later one disconnect.
    m_disconnectAfterStore = false;
    // The wait window of a store blocks all others.
    delete m_waitSaveDialog;
    delete m_box;
    m_storeButton->setEnabled(false);
}

void RulesTransfer::ended()
{
    // Emptied before the box opens, so the same failure is not reported again at the next end.
    const QString failure = std::exchange(m_downloadFailure, QString());
    if (failure.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, tr("KL-9 Router"), tr("The rules download from the router is incomplete"),
                    QMessageBox::Ok, m_window);
    box.setInformativeText(failure);
    box.exec();
}

void RulesTransfer::offerStoredRulesBack()
{
    const int answer = runBox(
        QMessageBox::Question, tr("KL-9 Router"),
        tr("The last connection on %1 was lost during an upload: the router may run part of those rules.")
            .arg(m_partialRulesPort),
        QMessageBox::Yes | QMessageBox::No,
        tr("Restore the rules stored in the router? The tool disconnects and connects again, and the router goes "
           "back to its stored rules."));
    // Forgotten before reopening; otherwise the download that follows would ask the same question
    // again.
    m_partialRulesPort.clear();
    if (answer == QMessageBox::Yes && m_session->isOpen()) {
        m_session->reopen();
        return;
    }
    // Reached after No, or when the session has closed meanwhile: the doubt then shows as unstored
    // changes until stored rules are set again.
    m_history->setRulesUnsure();
}

bool RulesTransfer::mayStore()
{
    if (!m_session->isConnected())
        return false;
    if (m_session->identity().lockedWithoutAccess()) {
        runBox(QMessageBox::Critical, tr("Save Rules"),
               tr("The KL-9 router is locked.\nSaving the rules in the router is not possible until you "
                  "unlock it (service functions: Control-click the KL-9 logo)."),
               QMessageBox::Ok);
        return false;
    }
    return true;
}

void RulesTransfer::store()
{
    if (!mayStore())
        return;
    const int answer = runBox(QMessageBox::Question, tr("Save Rules"),
                              tr("Are you sure you want to save the rules in the router?"),
                              QMessageBox::Ok | QMessageBox::Cancel);
    // The link may have ended while the question was open.
    if (answer != QMessageBox::Ok || !m_session->isConnected())
        return;
    startStore();
}

// Stores without a question. The flag is set only after mayStore agrees, so a refusal leaves
// nothing behind, and stored takes it up when the router answers.
void RulesTransfer::storeAndDisconnect()
{
    if (!mayStore())
        return;
    m_disconnectAfterStore = true;
    startStore();
}

void RulesTransfer::startStore()
{
    upload();
    // Queued behind the rules, so the router gets the whole board before it is told to store it.
    m_session->send(KR::line(KR::Sentence::Store));
    // The board as it was sent. stored takes this copy as the router's content, not whatever the
    // board holds when the answer comes.
    m_storing = m_board->config();

    delete m_waitSaveDialog;
    m_waitSaveDialog = new WaitSaveDialog(m_scale, m_window);
    m_waitSaveDialog->setModal(true);
    // show returns at once and the modal flag blocks the other windows, so the event loop keeps
    // running and the router's answer can arrive.
    m_waitSaveDialog->show();
}

void RulesTransfer::stored(bool ok)
{
    // The call is queued, so the link may have ended between the answer and this point.
    if (!m_session->isConnected())
        return;
    delete m_waitSaveDialog;
    // Used up by this one answer. After a failure the connection stays open, so the user can try
    // again.
    const bool disconnect = std::exchange(m_disconnectAfterStore, false);
    if (!ok) {
        runBox(QMessageBox::Critical, tr("KL-9 Router"), tr("The router could not store the rules."), QMessageBox::Ok,
               tr("They run until the router is disconnected or restarted. Try Save Rules in Router again."));
        return;
    }
    m_history->setStoredRules(m_storing);
    m_history->setSavedRules(m_storing);
    if (disconnect) {
        m_session->close();
        return;
    }
    runBox(QMessageBox::Information, tr("KL-9 Router"), tr("The rules are stored in the router."), QMessageBox::Ok);
}

// Returns true when the caller may go on: nothing to lose, Discard, or a save that succeeded.
// Cancel stops the caller, and so does Save when the file dialog is cancelled or the file cannot
// be written.
bool RulesTransfer::offerToSaveEdits(const QString &question)
{
    const bool unstored = m_history->hasUnstoredChanges();
    if (!unstored && !m_history->hasUnsavedChanges())
        return true;
    const int answer =
        runBox(QMessageBox::Warning, tr("KL-9 Router"), question,
               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
               unstored ? m_history->unstoredChangesText() : tr("The board has edits that no rules file holds."));
    if (answer == QMessageBox::Save)
        return chooseFileToSave();
    return answer == QMessageBox::Discard;
}

bool RulesTransfer::chooseFileToSave()
{
    const QString title = tr("Save rules");
    QString chosen;
    for (;;) {
        const QString name =
            FileChooser::ask(nullptr, {FileChooser::Kind::Rules, true, title, chosen, tr("KL-9 data (*.krr)")});
        if (name.isEmpty())
            return false;
        // The dialog asked about the name it returned, never about the
        // completed one: that question is asked here, in the dialog's words.
        // No brings the dialog back.
        const QString fileName = completeRulesFileName(name);
        // Saves at once when completion left the name as it was, when no such file exists, or when
        // the user agrees to replace it.
        if (fileName == name || !QFileInfo::exists(fileName)
            || QMessageBox::warning(m_window, title,
                                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                        .arg(QFileInfo(fileName).fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes)
            return saveRulesTo(fileName);
        // The name just refused is offered again as the starting point.
        chosen = name;
    }
}

void RulesTransfer::chooseFileToLoad()
{
    const QString name = FileChooser::ask(
        nullptr, {FileChooser::Kind::Rules, false, tr("Load rules"), QString(), tr("KL-9 data (*.krr) ;; *.*")});
    if (!name.isEmpty())
        loadRulesFrom(name);
}

void RulesTransfer::warnAboutFile(const QString &title, const QString &text, const QString &informative)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, m_window);
    box.setInformativeText(informative);
    box.exec();
}

bool RulesTransfer::saveRulesTo(const QString &fileName)
{
    FileSave save;
    if (saveRulesFile(fileName, m_board->config(), &save) != RulesSaveResult::Saved) {
        warnAboutFile(tr("Save Rules"), tr("Could not save the rules to %1").arg(fileName), save.explanation());
        return false;
    }
    // Only after a successful write; a failed one leaves the not-saved mark standing.
    m_history->setSavedRules(m_board->config());
    return true;
}

// Asks about the present edits, reads the file into content, and only then touches the board. A
// refusal or a failed load therefore returns with the model and the history unchanged.
void RulesTransfer::loadRulesFrom(const QString &fileName)
{
    if (!offerToSaveEdits(tr("Save the board to a rules file before loading %1?").arg(QFileInfo(fileName).fileName())))
        return;
    RulesFileContent content;
    QString why;
    switch (loadRulesFile(fileName, m_board->config(), &content, &why)) {
    case RulesLoadResult::Loaded:
        break;
    case RulesLoadResult::OpenFailed:
        warnAboutFile(tr("Load Rules"), tr("Could not open %1").arg(fileName),
                      why + QLatin1Char('\n') + tr("The board is unchanged. Choose another file."));
        return;
    case RulesLoadResult::LoadFailed:
        // Nothing of a file that does not load whole reaches the model.
        warnAboutFile(tr("Load Rules"), tr("Could not load the rules from %1").arg(fileName),
                      why + QLatin1Char('\n') + tr("The board is unchanged. Choose a whole rules file."));
        return;
    }

    {
        // One step: Undo brings back the board before the load.
        const EditHistory::Scope step(m_history, tr("Load Rules from File"));
        // Each takeSpeed below pauses the history for itself only, so the speeds make no steps of
        // their own. No Pause is left when the outer Scope ends, and it records rules and speeds
        // together.
        m_board->config() = content.config;
        // The selectors take the speeds as a download would set them, which
        // queues a speed command for every selector that changes.
        for (int port = 0; port < Kl9::PortCount; ++port)
            m_editor->takeSpeed(port, content.speeds[port]);
        // Sends the board after the speeds are set, so the model it reads is complete. Without a
        // connection it does nothing.
        upload();
        m_board->refresh();
    }
    // After the Scope has ended, so its step exists and the loaded board counts as saved. Undoing
    // the load then shows the board as not saved if it differs from the file.
    m_history->setSavedRules(m_board->config());
    QMessageBox box(QMessageBox::Information, tr("KL-9 Router"), tr("The rules file is loaded."), QMessageBox::Ok, m_window);
    // False without a connection, so the hint about storing appears only when a router is there to
    // store the rules.
    if (m_history->hasUnstoredChanges())
        box.setInformativeText(tr("The rules are active in the router but not yet stored: Save Rules in Router "
                                  "keeps them."));
    box.exec();
}
