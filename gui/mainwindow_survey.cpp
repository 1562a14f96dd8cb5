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

void MainWindow::setUpSurvey()
{
    surveyAction = new QAction(tr("Survey Inputs..."), this);
    surveyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    surveyAction->setEnabled(false);
    connect(surveyAction, &QAction::triggered, this, &MainWindow::slotSurveyInputs);
    addAction(surveyAction);
    for (int p = 0; p < Kl9::PortCount; ++p) {
        loadMarks[p] = new LoadMark(outputRows[p].button, Scaling::scaled(loadMarkSide, scale));
        loadMarks[p]->setObjectName(QStringLiteral("loadMark_output_port_%1").arg(p));
    }
}

SurveyDialog *MainWindow::surveyDialog() const
{
    return surveyDlg;
}

void MainWindow::slotSurveyInputs()
{
    if (!connected || !link)
        return;
    if (!surveyDlg) {
        surveyDlg = new SurveyDialog(scale, this);
        surveyDlg->setWindowModality(Qt::WindowModal);
        if (lastSurvey) {
            surveyDlg->setMsPerPort(lastSurvey->msPerPort);
            surveyDlg->showResult(*lastSurvey, config);
        }
        connect(surveyDlg, &SurveyDialog::startRequested, this, &MainWindow::startSurvey);
        connect(surveyDlg, &SurveyDialog::cancelRequested, this, [this] {
            if (survey)
                survey->cancel();
        });
        connect(surveyDlg, &QDialog::finished, surveyDlg, &QObject::deleteLater);
    }
    surveyDlg->show();
    surveyDlg->raise();
    surveyDlg->activateWindow();
}

void MainWindow::startSurvey(int msPerPort)
{
    if (survey || !connected || !link)
        return;
    survey = new InputSurvey(config, viewCode, msPerPort, [this](ViewCode code) { queueView(code); }, this);
    connect(link, &NmeaSerialPort::signalKRPortView, survey, [this](uchar code) {
        survey->viewServed(ViewCode::fromByte(code));
    });
    connect(link, &NmeaSerialPort::signalNMEA_receive, survey, &InputSurvey::lineReceived);
    connect(survey, &InputSurvey::portStarted, this, [this](int port) {
        if (surveyDlg)
            surveyDlg->showRunning(port, config.inputs[port].name);
    });
    connect(survey, &InputSurvey::finished, this, &MainWindow::surveyFinished);
    survey->start();
}

void MainWindow::surveyFinished()
{
    const SurveyResult result = survey->result();
    survey->deleteLater();
    survey = nullptr;
    // A survey stopped before its first port leaves the last one standing.
    if (!result.ports.isEmpty()) {
        lastSurvey = result;
        updateLoadMarks();
    }
    if (surveyDlg)
        surveyDlg->showResult(lastSurvey ? *lastSurvey : result, config);
}

void MainWindow::closeSurvey()
{
    if (survey) {
        InputSurvey *stopping = survey;
        stopping->linkEnded();
        const QString said = surveyEndText(stopping->result());
        // After the teardown, which may have its own word first.
        QTimer::singleShot(0, this, [this, said] {
            runMessageBox(QMessageBox::Warning, tr("Input Survey"),
                          tr("The connection ended during the input survey."), QMessageBox::Ok, said);
        });
    }
    delete surveyDlg;
}

void MainWindow::updateLoadMarks()
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        QString tip = outputPortToolTip(p);
        bool overloaded = false;
        if (lastSurvey) {
            const OutputLoad load = estimateOutputLoad(config, *lastSurvey, p);
            overloaded = load.isOverloaded();
            const QString breakdown = outputLoadText(load, config);
            if (!breakdown.isEmpty())
                tip += QLatin1Char('\n') + breakdown;
        }
        loadMarks[p]->setVisible(overloaded);
        outputRows[p].button->setToolTip(tip);
    }
}

void MainWindow::offerSeenSentences(FilterDialog &dialog, const ChannelRule &rule) const
{
    if (!lastSurvey || !Kl9::isPort(rule.mainInput))
        return;
    const QString &name = config.inputs[rule.mainInput].name;
    const QString source = name.isEmpty() ? tr("input port %1").arg(rule.mainInput)
                                          : tr("input port %1 %2").arg(rule.mainInput).arg(name);
    dialog.offerSeen(source, lastSurvey->formatters(rule.mainInput));
}
