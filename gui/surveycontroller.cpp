/*
 * Runs one input survey at a time and turns its last result into load marks on the board and
 * suggestions for the filter dialog. openDialog() shows the window, whose start request leads to
 * start(); the survey is then fed from the link until finished() takes its result into m_last.
 * updateLoadMarks() uses m_last only while m_routerKnown holds, and runs again when the board, the
 * result or the known router changes. The session's signals enable the action on connection and
 * lead to close() at its end.
 */
#include "gui/surveycontroller.h"

#include "dialogs/filterdialog.h"
#include "dialogs/surveydialog.h"
#include "gui/board/board.h"
#include "gui/board/boardeditor.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/openwindows.h"
#include "gui/routersession.h"
#include "model/outputload.h"
#include "protocol/nmeaserialport.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

SurveyController::SurveyController(Board *board, BoardEditor *editor, const MonitorPanel *monitor,
                                   RouterSession *session, QWidget *window, double scale)
    : QObject(window)
    , m_board(board)
    , m_editor(editor)
    , m_monitor(monitor)
    , m_session(session)
    , m_window(window)
    , m_scale(scale)
    , m_action(new QAction(tr("Survey Inputs..."), window))
{
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    m_action->setEnabled(false);
    connect(m_action, &QAction::triggered, this, &SurveyController::openDialog);
    // An action's shortcut works only once a widget holds the action, here the window.
    window->addAction(m_action);
    connect(session, &RouterSession::connected, m_action, [this] {
        m_action->setEnabled(true);
        // Cleared first, since checkRouter() returns at once while it is true; each connection has
        // to judge m_last anew.
        m_routerKnown = false;
        checkRouter();
    });
    connect(session, &RouterSession::identityChanged, this, &SurveyController::checkRouter);
    connect(session, &RouterSession::ending, this, &SurveyController::close);
    connect(board, &Board::refreshed, this, &SurveyController::updateLoadMarks);
}

SurveyDialog *SurveyController::dialog() const
{
    return m_dialog;
}

void SurveyController::openDialog()
{
    if (!m_session->isConnected())
        return;
    if (!m_dialog) {
        m_dialog = new SurveyDialog(m_scale, m_window);
        m_dialog->setWindowModality(Qt::WindowModal);
        if (m_last) {
            m_dialog->setMsPerPort(m_last->msPerPort);
            m_dialog->showResult(*m_last, m_board->config());
        }
        connect(m_dialog, &SurveyDialog::startRequested, this, &SurveyController::start);
        connect(m_dialog, &SurveyDialog::cancelRequested, this, [this] {
            if (m_survey)
                m_survey->cancel();
        });
        // The closed window deletes itself and m_dialog, a QPointer, turns null, so the next
        // openDialog() builds a new one filled from m_last.
        connect(m_dialog, &QDialog::finished, m_dialog, &QObject::deleteLater);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void SurveyController::start(int msPerPort)
{
    NmeaSerialPort *link = m_session->link();
    if (m_survey || !m_session->isConnected() || !link)
        return;
    m_survey = new InputSurvey(m_board->config(), m_monitor->viewCode(), msPerPort,
                               [this](ViewCode code) { m_editor->requestView(code); }, this);
    // With the survey as receiver, this connection and the next vanish when it is deleted, so the
    // link's signals reach only a live survey.
    connect(link, &NmeaSerialPort::signalKRPortView, m_survey,
            [this](uchar code) { m_survey->viewServed(ViewCode::fromByte(code)); });
    connect(link, &NmeaSerialPort::signalNMEA_receive, m_survey, &InputSurvey::lineReceived);
    connect(m_survey, &InputSurvey::portStarted, this, [this](int port) {
        if (m_dialog)
            m_dialog->showRunning(port, m_board->config().inputs[port].name);
    });
    connect(m_survey, &InputSurvey::finished, this, &SurveyController::finished);
    // Started after the wiring, so that no signal it sends at once is lost.
    m_survey->start();
}

void SurveyController::finished()
{
    // Named at the end, when the router has told what it tells.
    m_survey->setRouter(m_session->portName(), m_session->identity());
    const SurveyResult result = m_survey->result();
    // This slot runs from the survey's own signal, so the survey must outlive the call. Clearing
    // m_survey now lets start() take the next request before the deletion happens.
    m_survey->deleteLater();
    m_survey = nullptr;
    // A survey stopped before its first port leaves the last one standing.
    if (!result.ports.isEmpty()) {
        m_last = result;
        m_routerKnown = true;
        updateLoadMarks();
    }
    if (m_dialog)
        m_dialog->showResult(m_last ? *m_last : result, m_board->config());
}

void SurveyController::close()
{
    m_action->setEnabled(false);
    delete m_box;
    if (m_survey) {
        // Should linkEnded() lead to finished(), m_survey is null afterwards; the local pointer
        // still holds, as deleteLater() waits for the event loop.
        InputSurvey *stopping = m_survey;
        stopping->linkEnded();
        const QString said = surveyEndText(stopping->result());
        // After the teardown, which may have its own word first.
        QTimer::singleShot(0, this, [this, said] {
            OpenWindow::runBox(m_box, m_window, QMessageBox::Warning, tr("Input Survey"),
                               tr("The connection ended during the input survey."), QMessageBox::Ok, said);
        });
    }
    delete m_dialog;
}

void SurveyController::checkRouter()
{
    if (m_routerKnown || !m_session->isConnected())
        return;
    const RouterIdentity &router = m_session->identity();
    // Another router port tells at once, the chip once the router answers.
    if (m_last && (router.port != m_last->router.port || (router.isComplete() && !router.isSameRouter(m_last->router))))
        m_last.reset();
    // While the identity is incomplete, m_last is kept but not shown, and the next identityChanged
    // comes back here; once it is complete, later calls return early.
    m_routerKnown = router.isComplete();
    updateLoadMarks();
}

void SurveyController::updateLoadMarks()
{
    // Every port is reported, even with no usable survey: then false and an empty text replace
    // what an earlier call set.
    for (int p = 0; p < Kl9::PortCount; ++p) {
        QString breakdown;
        bool overloaded = false;
        if (m_last && m_routerKnown) {
            const OutputLoad load = estimateOutputLoad(m_board->config(), *m_last, p);
            overloaded = load.isOverloaded();
            breakdown = outputLoadText(load, m_board->config());
        }
        m_board->showLoad(p, overloaded, breakdown);
    }
}

void SurveyController::offerSeenSentences(FilterDialog *dialog, const ChannelRule &rule) const
{
    // The port test also guards the index into inputs below.
    if (!m_last || !Kl9::isPort(rule.mainInput))
        return;
    const QString &name = m_board->config().inputs[rule.mainInput].name;
    // Input 3 named GPS reads "input port 3 GPS", without a name "input port 3".
    const QString source = name.isEmpty() ? tr("input port %1").arg(rule.mainInput)
                                          : tr("input port %1 %2").arg(rule.mainInput).arg(name);
    dialog->offerSeen(source, m_last->formatters(rule.mainInput));
}
