// The input survey: its window, the link's lines and view answers handed to
// it while it runs, and what the last survey gives the board: a corner flag
// and a tool tip on every output port the rules overload, kept up to date
// with every edit, and the seen sentences the filter dialog offers. The
// survey belongs to its router: another router's connection forgets it; until
// the router has told who it is, the board shows no load.
#pragma once

#include "model/inputsurvey.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <optional>

class Board;
class BoardEditor;
class FilterDialog;
class MonitorPanel;
class QAction;
class QWidget;
class RouterSession;
class SurveyDialog;
struct ChannelRule;

class SurveyController : public QObject
{
    Q_OBJECT

public:
    SurveyController(Board *board, BoardEditor *editor, const MonitorPanel *monitor, RouterSession *session,
                     QWidget *window, double scale);

    QAction *surveyAction() const { return m_action; }
    SurveyDialog *dialog() const;
    // Null before the first survey that got through a port.
    const SurveyResult *lastResult() const { return m_last ? &*m_last : nullptr; }

    // Opens the survey's window while connected.
    void openDialog();
    void updateLoadMarks();
    void offerSeenSentences(FilterDialog *dialog, const ChannelRule &rule) const;

private:
    void start(int msPerPort);
    void finished();
    // Forgets the survey of another router once the connected one is known.
    void checkRouter();
    // At teardown: the survey stops, its window closes, and the user is told.
    void close();

    Board *m_board;
    BoardEditor *m_editor;
    const MonitorPanel *m_monitor;
    RouterSession *m_session;
    QWidget *m_window;
    double m_scale;
    QAction *m_action;
    QPointer<SurveyDialog> m_dialog;
    QPointer<InputSurvey> m_survey;
    std::optional<SurveyResult> m_last;
    // The connected router has told enough to know whether m_last is its own.
    bool m_routerKnown = true;
    QPointer<QMessageBox> m_box;
};
