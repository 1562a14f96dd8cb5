// The board's edit history and what the router has not stored yet. Every
// edit a user makes on the board runs inside an EditScope; when it changed
// the model it becomes one step of the history. Undo and redo carry the
// step's change over to the model as it is now, channel by channel, and
// send a connected router the single edits that change takes, as the edit
// itself did.
#include "gui/mainwindow.h"

#include "model/configchange.h"
#include "protocol/nmeaserialport.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/statusarea.h"

#include <QAction>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QUndoCommand>
#include <QUndoStack>

class BoardEdit : public QUndoCommand
{
public:
    BoardEdit(MainWindow *window, const QString &text, RouterConfig before, RouterConfig after)
        : QUndoCommand(text)
        , m_window(window)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { m_window->replayEdit(m_after, m_before); }
    // The edit itself has already been done when the step is pushed.
    void redo() override
    {
        if (m_done)
            m_window->replayEdit(m_before, m_after);
        m_done = true;
    }

private:
    MainWindow *m_window;
    RouterConfig m_before;
    RouterConfig m_after;
    bool m_done = false;
};

MainWindow::EditScope::EditScope(MainWindow *owner, const QString &name)
    : window(owner)
    , text(name)
    , before(owner->m_config)
    , generation(owner->m_editGeneration)
{
}

MainWindow::EditScope::~EditScope()
{
    window->recordEdit(*this);
}

void MainWindow::setUpEditHistory()
{
    m_undoStack = new QUndoStack(this);
    m_undoAction = m_undoStack->createUndoAction(this, tr("&Undo"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = m_undoStack->createRedoAction(this, tr("&Redo"));
    // Ctrl+Shift+Z first, as menus show it on the Linux desktops, then the
    // platform's others (Ctrl+Y).
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    redoKeys.removeAll(shiftZ);
    redoKeys.prepend(shiftZ);
    m_redoAction->setShortcuts(redoKeys);
    addAction(m_undoAction);
    addAction(m_redoAction);
}

void MainWindow::recordEdit(const EditScope &edit)
{
    // A replayed step, a download or a file load is no edit of the user's;
    // nor is one whose model a download replaced meanwhile.
    if (!m_editsPaused && edit.generation == m_editGeneration && edit.before != m_config)
        m_undoStack->push(new BoardEdit(this, edit.text, edit.before, m_config));
    updateStoredMark();
    updateLoadMarks();
}

void MainWindow::replayEdit(const RouterConfig &from, const RouterConfig &to)
{
    const QScopedValueRollback<bool> quiet(m_editsPaused, true);
    const RouterConfig old = m_config;
    applyChange(m_config, from, to);
    if (m_connected && m_link) {
        for (const QString &sentence : buildEditSentences(old, m_config))
            m_link->sendCommand(sentence);
    }
    // The speed commands went out above; the selectors only show them.
    showSpeedsChangedFrom(old);
    refreshBoard();
    updateStoredMark();
}

void MainWindow::showSpeedsChangedFrom(const RouterConfig &old)
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const quint32 speed = m_config.outputs[p].speed;
        if (speed == old.outputs[p].speed)
            continue;
        const QSignalBlocker blocker(m_outputRows[p].speed);
        m_outputRows[p].speed->setCurrentIndex(Kl9::speedIndex(speed));
        m_inputPorts[p].speedLabel->setText(QString::number(speed));
    }
}

void MainWindow::clearEditHistory()
{
    ++m_editGeneration;
    m_undoStack->clear();
}

void MainWindow::setStoredRules(const std::optional<RouterConfig> &rules)
{
    m_storedRules = rules;
    m_rulesUnsure = false;
    updateStoredMark();
}

bool MainWindow::hasUnstoredChanges() const
{
    return m_connected && (m_rulesUnsure || (m_storedRules && *m_storedRules != m_config));
}

void MainWindow::updateStoredMark()
{
    const bool unstored = hasUnstoredChanges();
    setWindowTitle(unstored ? m_baseTitle + QLatin1Char('*') : m_baseTitle);
    m_status->notStoredLabel()->setVisible(unstored);
}

QString MainWindow::unstoredChangesText() const
{
    if (!hasUnstoredChanges())
        return QString();
    if (m_rulesUnsure)
        return tr("The router may run part of an upload that was cut off; it goes back to its stored rules.");
    const int ports = differingOutputPorts(*m_storedRules, m_config);
    if (ports == 0)
        return tr("The sentence table or the input port names differ from the rules stored in the router; the "
                  "changes will be lost.");
    if (ports == 1)
        return tr("1 output port differs from the rules stored in the router; the changes will be lost.");
    return tr("%1 output ports differ from the rules stored in the router; the changes will be lost.").arg(ports);
}
