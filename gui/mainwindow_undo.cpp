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
        , window(window)
        , before(std::move(before))
        , after(std::move(after))
    {
    }

    void undo() override { window->replayEdit(after, before); }
    // The edit itself has already been done when the step is pushed.
    void redo() override
    {
        if (done)
            window->replayEdit(before, after);
        done = true;
    }

private:
    MainWindow *window;
    RouterConfig before;
    RouterConfig after;
    bool done = false;
};

MainWindow::EditScope::EditScope(MainWindow *window, const QString &text)
    : window(window)
    , text(text)
    , before(window->config)
    , generation(window->editGeneration)
{
}

MainWindow::EditScope::~EditScope()
{
    window->recordEdit(*this);
}

void MainWindow::setUpEditHistory()
{
    undoStack = new QUndoStack(this);
    undoAction = undoStack->createUndoAction(this, tr("&Undo"));
    undoAction->setShortcuts(QKeySequence::Undo);
    redoAction = undoStack->createRedoAction(this, tr("&Redo"));
    // Ctrl+Shift+Z first, as menus show it on the Linux desktops, then the
    // platform's others (Ctrl+Y).
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    redoKeys.removeAll(shiftZ);
    redoKeys.prepend(shiftZ);
    redoAction->setShortcuts(redoKeys);
    addAction(undoAction);
    addAction(redoAction);
}

void MainWindow::recordEdit(const EditScope &edit)
{
    // A replayed step, a download or a file load is no edit of the user's;
    // nor is one whose model a download replaced meanwhile.
    if (!editsPaused && edit.generation == editGeneration && edit.before != config)
        undoStack->push(new BoardEdit(this, edit.text, edit.before, config));
    updateStoredMark();
    updateLoadMarks();
}

void MainWindow::replayEdit(const RouterConfig &from, const RouterConfig &to)
{
    const QScopedValueRollback<bool> quiet(editsPaused, true);
    const RouterConfig old = config;
    applyChange(config, from, to);
    if (connected && link) {
        for (const QString &sentence : buildEditSentences(old, config))
            link->sendCommand(sentence);
    }
    // The speed commands went out above; the selectors only show them.
    showSpeedsChangedFrom(old);
    refreshBoard();
    updateStoredMark();
}

void MainWindow::showSpeedsChangedFrom(const RouterConfig &old)
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const quint32 speed = config.outputs[p].speed;
        if (speed == old.outputs[p].speed)
            continue;
        const QSignalBlocker blocker(outputRows[p].speed);
        outputRows[p].speed->setCurrentIndex(Kl9::speedIndex(speed));
        inputPorts[p].speedLabel->setText(QString::number(speed));
    }
}

void MainWindow::clearEditHistory()
{
    ++editGeneration;
    undoStack->clear();
}

void MainWindow::setStoredRules(const std::optional<RouterConfig> &rules)
{
    storedRules = rules;
    rulesUnsure = false;
    updateStoredMark();
}

bool MainWindow::hasUnstoredChanges() const
{
    return connected && (rulesUnsure || (storedRules && *storedRules != config));
}

void MainWindow::updateStoredMark()
{
    const bool unstored = hasUnstoredChanges();
    setWindowTitle(unstored ? baseTitle + QLatin1Char('*') : baseTitle);
    status->notStoredLabel()->setVisible(unstored);
}

QString MainWindow::unstoredChangesText() const
{
    if (!hasUnstoredChanges())
        return QString();
    if (rulesUnsure)
        return tr("The router may run part of an upload that was cut off; it goes back to its stored rules.");
    const int ports = differingOutputPorts(*storedRules, config);
    if (ports == 0)
        return tr("The sentence table or the input port names differ from the rules stored in the router; the "
                  "changes will be lost.");
    if (ports == 1)
        return tr("1 output port differs from the rules stored in the router; the changes will be lost.");
    return tr("%1 output ports differ from the rules stored in the router; the changes will be lost.").arg(ports);
}
