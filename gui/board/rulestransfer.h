// The rules between the board, the router and rules files: the download
// taken onto the board, the upload and the store in the router's memory
// with the wait window until the router reports the result, saving the
// board to a rules file and loading one, which goes to a connected router
// whole and is one step of the history; and the question that offers to
// save edits nothing keeps before they would be lost. An upload cut off by
// a lost link is remembered for the port: the router may run part of it
// until it is disconnected or restarted.
#pragma once

#include "model/routerconfig.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

class Board;
class BoardEditor;
class EditHistory;
class QAction;
class QFrame;
class QWidget;
class RightClickButton;
class RouterSession;
class WaitSaveDialog;

class RulesTransfer : public QObject
{
    Q_OBJECT

public:
    // Its buttons go into the tool bar row; its dialogs open over window.
    RulesTransfer(Board *board, BoardEditor *editor, EditHistory *history, RouterSession *session,
                  QFrame *toolBar, QWidget *window, double scale);

    QAction *loadAction() const { return m_loadAction; }
    QAction *saveAction() const { return m_saveAction; }

    // The rules file under a name already chosen; true once saved. A load
    // asks first while the board has edits nothing keeps.
    bool saveRulesTo(const QString &fileName);
    void loadRulesFrom(const QString &fileName);
    bool chooseFileToSave();
    void chooseFileToLoad();
    // Asks, then uploads the board and stores it in the router.
    void store();
    // Stores without a question and disconnects once the router has stored.
    void storeAndDisconnect();
    // Before what loses the board's edits that no file or router keeps:
    // question offers to save them to a file first. False to stop.
    bool offerToSaveEdits(const QString &question);

private:
    void takeDownload(const RouterConfig &rules);
    void upload();
    bool mayStore();
    void startStore();
    void stored(bool ok);
    void ending(const QString &reason);
    void ended();
    bool routerMayRunPartialRules() const;
    void offerStoredRulesBack();
    // A failed save or load: what failed, then the reason and what to do.
    void warnAboutFile(const QString &title, const QString &text, const QString &informative);
    int runBox(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
               const QString &informative = QString());

    Board *m_board;
    BoardEditor *m_editor;
    EditHistory *m_history;
    RouterSession *m_session;
    QWidget *m_window;
    double m_scale;
    RightClickButton *m_storeButton;
    QAction *m_loadAction;
    QAction *m_saveAction;
    QPointer<QMessageBox> m_box;
    QPointer<WaitSaveDialog> m_waitSaveDialog;
    RouterConfig m_storing; // sent with the last store request
    bool m_disconnectAfterStore = false;
    QString m_downloadFailure; // told once the disconnect it asked for is out

    // When the last sentence of an upload goes out, and when the router was
    // last heard, on m_linkClock; the port where one was cut off, until
    // the next connection to it.
    QElapsedTimer m_linkClock;
    qint64 m_uploadOutAtMs = -1;
    qint64 m_routerHeardAtMs = -1;
    QString m_partialRulesPort;
};
