// The input survey: its window, the link's lines and view answers handed to
// it while it runs, and what the last survey gives the board: a corner flag
// and a tool tip on every output port the rules overload, kept up to date
// with every edit, and the seen sentences the filter dialog offers.
#include "gui/mainwindow.h"

#include "dialogs/filterdialog.h"
#include "widgets/loadmark.h"
#include "protocol/nmeaserialport.h"
#include "model/outputload.h"
#include "widgets/rightclickbutton.h"
#include "widgets/scaling.h"
#include "dialogs/surveydialog.h"

#include <QAction>
#include <QMessageBox>

namespace {

// The corner flag's side, in design units.
constexpr int loadMarkSide = 11;

} // namespace

// Makes the action and one load mark for each output port. The output rows must exist by now,
// since each mark is built on its row's button, and updateLoadMarks() in turn counts on every mark
// being there.
void MainWindow::setUpSurvey()
{
    m_surveyAction = new QAction(tr("Survey Inputs..."), this);
    m_surveyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // Starts disabled, because a survey needs a connected router.
    m_surveyAction->setEnabled(false);
    connect(m_surveyAction, &QAction::triggered, this, &MainWindow::slotSurveyInputs);
    addAction(m_surveyAction);
    for (int p = 0; p < Kl9::PortCount; ++p) {
        m_loadMarks[p] = new LoadMark(m_outputRows[p].button, Scaling::scaled(loadMarkSide, m_scale));
        m_loadMarks[p]->setObjectName(QStringLiteral("loadMark_output_port_%1").arg(p));
    }
}

SurveyDialog *MainWindow::surveyDialog() const
{
    return m_surveyDlg;
}

void MainWindow::slotSurveyInputs()
{
    if (!m_connected || !m_link)
        return;
    if (!m_surveyDlg) {
        m_surveyDlg = new SurveyDialog(m_scale, this);
        m_surveyDlg->setWindowModality(Qt::WindowModal);
        // A new dialog opens with the last survey's duration and result, shown against the present
        // configuration and not the one it was taken with.
        if (m_lastSurvey) {
            m_surveyDlg->setMsPerPort(m_lastSurvey->msPerPort);
            m_surveyDlg->showResult(*m_lastSurvey, m_config);
        }
        connect(m_surveyDlg, &SurveyDialog::startRequested, this, &MainWindow::startSurvey);
        connect(m_surveyDlg, &SurveyDialog::cancelRequested, this, [this] {
            // Cancel can be asked for when no survey is running, for instance after it has just
            // ended.
            if (m_survey)
                m_survey->cancel();
        });
        // Closing the dialog deletes it but does not end the survey by itself, which is why the
        // code below tests m_surveyDlg before each use.
        connect(m_surveyDlg, &QDialog::finished, m_surveyDlg, &QObject::deleteLater);
    }
    m_surveyDlg->show();
    m_surveyDlg->raise();
    m_surveyDlg->activateWindow();
}

void MainWindow::startSurvey(int msPerPort)
{
    // Only one survey runs at a time; a second request is ignored until surveyFinished() has
    // cleared m_survey.
    if (m_survey || !m_connected || !m_link)
        return;
    m_survey = new InputSurvey(m_config, m_viewCode, msPerPort, [this](ViewCode code) { queueView(code); }, this);
    connect(m_link, &NmeaSerialPort::signalKRPortView, m_survey, [this](uchar code) {
        m_survey->viewServed(ViewCode::fromByte(code));
    });
    connect(m_link, &NmeaSerialPort::signalNMEA_receive, m_survey, &InputSurvey::lineReceived);
    connect(m_survey, &InputSurvey::portStarted, this, [this](int port) {
        if (m_surveyDlg)
            m_surveyDlg->showRunning(port, m_config.inputs[port].name);
    });
    connect(m_survey, &InputSurvey::finished, this, &MainWindow::surveyFinished);
    // Started after all connections are made, so that the first portStarted reaches the dialog.
    m_survey->start();
}

void MainWindow::surveyFinished()
{
    // Copied, because the survey object goes away and its result is still needed here and in
    // m_lastSurvey.
    const SurveyResult result = m_survey->result();
    // This runs from the survey's own signal, so the object may not be deleted on the spot;
    // deleteLater() waits for the event loop.
    m_survey->deleteLater();
    m_survey = nullptr;
    // A survey stopped before its first port leaves the last one standing.
    if (!result.ports.isEmpty()) {
        m_lastSurvey = result;
        updateLoadMarks();
    }
    if (m_surveyDlg)
        m_surveyDlg->showResult(m_lastSurvey ? *m_lastSurvey : result, m_config);
}

void MainWindow::closeSurvey()
{
    if (m_survey) {
        // linkEnded() can lead to surveyFinished(), which sets m_survey to null. The local pointer
        // stays usable for the result, as the object is deleted only later from the event loop.
        InputSurvey *stopping = m_survey;
        stopping->linkEnded();
        const QString said = surveyEndText(stopping->result());
        // After the teardown, which may have its own word first.
        QTimer::singleShot(0, this, [this, said] {
            runMessageBox(QMessageBox::Warning, tr("Input Survey"),
                          tr("The connection ended during the input survey."), QMessageBox::Ok, said);
        });
    }
    // Deleting a null pointer does nothing, so this needs no test when the dialog is not open.
    delete m_surveyDlg;
}

void MainWindow::updateLoadMarks()
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        // Built anew from the port's plain tool tip each time, so repeated updates do not pile up
        // old breakdowns.
        QString tip = outputPortToolTip(p);
        bool overloaded = false;
        if (m_lastSurvey) {
            const OutputLoad load = estimateOutputLoad(m_config, *m_lastSurvey, p);
            overloaded = load.isOverloaded();
            const QString breakdown = outputLoadText(load, m_config);
            // The breakdown is added to the tip for ports that are not overloaded too; only the
            // flag depends on the overload.
            if (!breakdown.isEmpty())
                tip += QLatin1Char('\n') + breakdown;
        }
        m_loadMarks[p]->setVisible(overloaded);
        m_outputRows[p].button->setToolTip(tip);
    }
}

// Called before the filter dialog runs. Without a survey, or when the rule's main input is not a
// port, the dialog is offered nothing.
void MainWindow::offerSeenSentences(FilterDialog &dialog, const ChannelRule &rule) const
{
    if (!m_lastSurvey || !Kl9::isPort(rule.mainInput))
        return;
    const QString &name = m_config.inputs[rule.mainInput].name;
    // Input 3 named GPS becomes "input port 3 GPS"; without a name it is just "input port 3", with
    // no space left at the end.
    const QString source = name.isEmpty() ? tr("input port %1").arg(rule.mainInput)
                                          : tr("input port %1 %2").arg(rule.mainInput).arg(name);
    dialog.offerSeen(source, m_lastSurvey->formatters(rule.mainInput));
}
