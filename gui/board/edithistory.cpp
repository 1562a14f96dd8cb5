/*
 * Turns edits of the board into undo steps and tracks how the board differs from the rules stored
 * in the router and from those last kept. A Scope copies the model when an edit begins, and its
 * end hands that copy to record, which pushes a step if the model differs. Undo and redo go
 * through replay, which applies the step's difference to the present model and sends the resulting
 * edits. A Pause, or a generation raised by clear, keeps changes that are not the user's out of
 * the history.
 */
#include "gui/board/edithistory.h"

#include "gui/board/board.h"
#include "gui/routersession.h"
#include "model/builders.h"
#include "model/configchange.h"

#include <QAction>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

// Holds the whole model from before and after one edit. Undo and redo do not put these copies
// back; they pass them to replay as the two ends of a change.
class BoardEditStep : public QUndoCommand
{
public:
    BoardEditStep(EditHistory *history, const QString &text, RouterConfig before, RouterConfig after)
        : QUndoCommand(text)
        , m_history(history)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { m_history->replay(m_after, m_before); }
    // The edit itself has already been done when the step is pushed.
    void redo() override
    {
        if (m_done)
            m_history->replay(m_before, m_after);
        m_done = true;
    }

private:
    EditHistory *m_history;
    RouterConfig m_before;
    RouterConfig m_after;
    // False until QUndoStack::push has made its own first call of redo, which must not replay the
    // edit.
    bool m_done = false;
};

EditHistory::Scope::Scope(EditHistory *history, const QString &text)
    : m_history(history)
    , m_text(text)
    , m_before(history->m_board->config())
    , m_generation(history->m_generation)
{
}

// Runs on each way out of the edit, early returns and cancelled dialogs included; record decides
// whether there is a step.
EditHistory::Scope::~Scope()
{
    m_history->record(m_text, m_before, m_generation);
}

// Pauses nest: a download holds one while takeSpeed opens another. The inner one restores the
// value it found, true here, so the outer pause stays in force.
EditHistory::Pause::Pause(EditHistory *history)
    : m_history(history)
    , m_was(history->m_paused)
{
    history->m_paused = true;
}

EditHistory::Pause::~Pause()
{
    m_history->m_paused = m_was;
}

// The board as it stands at construction counts as saved, so the not-saved mark starts off.
EditHistory::EditHistory(Board *board, RouterSession *session, QWidget *window)
    : QObject(window)
    , m_board(board)
    , m_session(session)
    , m_undoStack(new QUndoStack(this))
    , m_savedRules(board->config())
{
    m_undoAction = m_undoStack->createUndoAction(window, tr("&Undo"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = m_undoStack->createRedoAction(window, tr("&Redo"));
    // Ctrl+Shift+Z first, as menus show it on the Linux desktops, and
    // Ctrl+Y everywhere, which Qt binds only on some of them; then the
    // platform's others.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    // Both are taken out before they are put in front, so that neither appears twice in the list.
    redoKeys.removeAll(shiftZ);
    redoKeys.removeAll(ctrlY);
    redoKeys = QList<QKeySequence>{shiftZ, ctrlY} + redoKeys;
    m_redoAction->setShortcuts(redoKeys);
    window->addAction(m_undoAction);
    window->addAction(m_redoAction);
    connect(session, &RouterSession::ending, this, [this] {
        // Edits kept for a download that never came stay on the board.
        m_keptEdits.reset();
        setStoredRules(std::nullopt);
    });
}

bool EditHistory::canUndo() const
{
    return m_undoStack->canUndo();
}

void EditHistory::record(const QString &text, const RouterConfig &before, int generation)
{
    // A replayed step, a download or a file load is no edit of the user's;
    // nor is one whose model a download replaced meanwhile.
    const RouterConfig &now = m_board->config();
    if (!m_paused && generation == m_generation && before != now)
        m_undoStack->push(new BoardEditStep(this, text, before, now));
    // Done even when no step was pushed, as after a load or download that changed the model under
    // a Pause.
    updateMarks();
    emit edited();
}

void EditHistory::replay(const RouterConfig &from, const RouterConfig &to)
{
    const Pause pause(this);
    // A copy, because applyChange works on the model in place. The sentences come from what really
    // changed on the board, not from the step's own two ends.
    const RouterConfig old = m_board->config();
    applyChange(m_board->config(), from, to);
    for (const QString &sentence : buildEditSentences(old, m_board->config()))
        m_session->send(sentence);
    // The speed commands went out above; the selectors only show them.
    m_board->showSpeedsChangedFrom(old);
    m_board->refresh();
    updateMarks();
    emit edited();
}

// A new generation also shuts out Scopes still open. If a dialog's Scope began at generation 2 and
// a download makes it 3, record finds 2 and 3 unequal and pushes nothing.
void EditHistory::clear()
{
    ++m_generation;
    m_undoStack->clear();
}

void EditHistory::setStoredRules(const std::optional<RouterConfig> &rules)
{
    m_storedRules = rules;
    m_rulesUnsure = false;
    updateMarks();
}

void EditHistory::setRulesUnsure()
{
    m_rulesUnsure = true;
    updateMarks();
}

// Doubt about what the router runs counts as a change even when the board equals the stored rules.
// Without a connection the answer is no.
bool EditHistory::hasUnstoredChanges() const
{
    return m_session->isConnected()
        && (m_rulesUnsure || (m_storedRules && *m_storedRules != m_board->config()));
}

void EditHistory::updateMarks()
{
    emit marksChanged(hasUnstoredChanges(), hasUnsavedChanges());
}

void EditHistory::setSavedRules(const RouterConfig &rules)
{
    m_savedRules = rules;
    updateMarks();
}

bool EditHistory::hasUnsavedChanges() const
{
    return m_savedRules != m_board->config();
}

void EditHistory::keepEditsForDownload()
{
    m_keptEdits = std::make_pair(m_savedRules, m_board->config());
}

void EditHistory::applyKeptEdits()
{
    if (!m_keptEdits)
        return;
    // Emptied as it is taken, so the edits go onto one download only.
    const auto edits = *std::exchange(m_keptEdits, std::nullopt);
    const RouterConfig download = m_board->config();
    replay(edits.first, edits.second);
    // replay pushes no step of its own, so one is pushed here, from the download to the result. If
    // the download already held the edits, nothing differs and no step is made.
    if (m_board->config() != download)
        m_undoStack->push(new BoardEditStep(this, tr("Kept Edits"), download, m_board->config()));
}

QString EditHistory::unstoredChangesText() const
{
    if (!hasUnstoredChanges())
        return QString();
    if (m_rulesUnsure)
        return tr("The router may run part of an upload that was cut off; it goes back to its stored rules.");
    // m_storedRules has a value here: there are unstored changes and the unsure case has returned,
    // which leaves only the comparison with it.
    const int ports = differingOutputPorts(*m_storedRules, m_board->config());
    if (ports == 0)
        return tr("The sentence table or the input port names differ from the rules stored in the router; the "
                  "changes will be lost.");
    if (ports == 1)
        return tr("1 output port differs from the rules stored in the router; the changes will be lost.");
    return tr("%1 output ports differ from the rules stored in the router; the changes will be lost.").arg(ports);
}
