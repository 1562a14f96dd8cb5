// The board's edit history, what the router has not stored yet and what no
// rules file or router holds (the not-saved mark). Every
// edit a user makes on the board runs inside a Scope; when it changed the
// model it becomes one step of the history. Undo and redo carry the step's
// change over to the model as it is now, channel by channel, and send a
// connected router the single edits that change takes, as the edit itself
// did.
#pragma once

#include "model/routerconfig.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class Board;
class QAction;
class QUndoStack;
class QWidget;
class RouterSession;

class EditHistory : public QObject
{
    Q_OBJECT

public:
    // Records the edit it surrounds as one step named text, when the model
    // changed.
    class Scope
    {
    public:
        Scope(EditHistory *history, const QString &text);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        EditHistory *m_history;
        QString m_text;
        RouterConfig m_before;
        int m_generation;
    };

    // While one lives, changes of the model are no edits of the user's: a
    // download, a file load, a replayed step.
    class Pause
    {
    public:
        explicit Pause(EditHistory *history);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        EditHistory *m_history;
        bool m_was;
    };

    // Undo and redo act on window's keys.
    EditHistory(Board *board, RouterSession *session, QWidget *window);

    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    bool canUndo() const;

    // A new model from the router or a file: earlier steps no longer apply.
    void clear();
    // What the router has stored, as far as the tool knows; nothing while
    // not connected.
    void setStoredRules(const std::optional<RouterConfig> &rules);
    // The router may run part of an upload that was cut off: what it stores
    // is not what it runs, as far as anyone knows.
    void setRulesUnsure();
    bool hasUnstoredChanges() const;
    // A line for the disconnect question; empty when nothing is unstored.
    QString unstoredChangesText() const;
    // The rules kept somewhere: loaded from or saved to a rules file,
    // downloaded from or stored in the router.
    void setSavedRules(const RouterConfig &rules);
    // The board differs from the rules last kept.
    bool hasUnsavedChanges() const;
    // Shows both marks as the board and the kept rules are now.
    void updateMarks();

    // The edits since the rules last kept, to be put onto the next download.
    void keepEditsForDownload();
    // After a download: the kept edits onto it as one step, sent to the
    // router as the edits themselves would be.
    void applyKeptEdits();

signals:
    void marksChanged(bool unstored, bool unsaved);
    // After every edit and every replayed step.
    void edited();

private:
    friend class BoardEditStep;
    void record(const QString &text, const RouterConfig &before, int generation);
    void replay(const RouterConfig &from, const RouterConfig &to);

    Board *m_board;
    RouterSession *m_session;
    QUndoStack *m_undoStack;
    QAction *m_undoAction;
    QAction *m_redoAction;
    bool m_paused = false;
    int m_generation = 0;
    std::optional<RouterConfig> m_storedRules;
    bool m_rulesUnsure = false;
    RouterConfig m_savedRules;
    // From the rules last kept to the board, at Connect.
    std::optional<std::pair<RouterConfig, RouterConfig>> m_keptEdits;
};
