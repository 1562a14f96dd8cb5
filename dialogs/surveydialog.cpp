#include "dialogs/surveydialog.h"

#include "widgets/filechooser.h"
#include "widgets/form.h"
#include "model/outputload.h"
#include "widgets/palette.h"
#include "protocol/savefile.h"
#include "widgets/scaling.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *resultTable(const QStringList &headings, QWidget *parent)
{
    auto *table = new QTableWidget(0, headings.size(), parent);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    Form::viewOnly(table);
    return table;
}

void setRow(QTableWidget *table, int row, const QStringList &cells, bool alarm)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        if (alarm)
            item->setForeground(Palette::AlertRed);
        table->setItem(row, column, item);
    }
}

// pushButton_survey_NAME
QPushButton *button(const QString &text, const char *name, const QString &tip, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QStringLiteral("pushButton_survey_") + QLatin1String(name));
    made->setToolTip(tip);
    return made;
}

} // namespace

SurveyDialog::SurveyDialog(double f, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SurveyDlg"));
    setWindowTitle(tr("Input Survey"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *timeLabel = new QLabel(tr("Time per input port:"), this);
    seconds = new QDoubleSpinBox(this);
    seconds->setObjectName(QStringLiteral("spinBox_survey_seconds"));
    seconds->setRange(0.2, 60.0);
    seconds->setDecimals(1);
    seconds->setSingleStep(1.0);
    seconds->setSuffix(tr(" s"));
    seconds->setToolTip(tr("How long each input port is watched"));
    setMsPerPort(InputSurvey::DefaultMsPerPort);
    start = button(tr("Start"), "start", tr("Watch every input port in turn; the view on the board comes back "
                                            "at the end"),
                   this);
    cancel = button(tr("Cancel"), "cancel", tr("Stop the survey; the ports done so far are kept"), this);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressBar_survey"));
    progress->setRange(0, Kl9::PortCount);
    progress->setValue(0);
    state = new QLabel(this);
    state->setObjectName(QStringLiteral("label_survey_state"));

    inputs = resultTable({tr("Port"), tr("Name"), tr("Speed"), tr("Bytes/s"), tr("Line"), tr("Bad CRS"),
                          tr("Sentences per second")},
                         this);
    inputs->setObjectName(QStringLiteral("tableWidget_survey_inputs"));
    inputs->setToolTip(tr("What each input port sent: Line is its share of what the line carries at its speed"));
    outputs = resultTable({tr("Port"), tr("Name"), tr("Speed"), tr("Bytes/s"), tr("Load"), tr("Channels")}, this);
    outputs->setObjectName(QStringLiteral("tableWidget_survey_outputs"));
    outputs->setToolTip(tr("What the rules route to each output port from the inputs surveyed; red above 90 % "
                           "of what its line carries"));
    auto *tabs = new QTabWidget(this);
    tabs->addTab(inputs, tr("Input Ports"));
    tabs->addTab(outputs, tr("Output Load"));

    copy = button(tr("Copy"), "copy", tr("Copy the results as text"), this);
    save = button(tr("Save..."), "save", tr("Save the results as a text file"), this);
    auto *close = button(tr("Close"), "close", QString(), this);

    auto *top = new QHBoxLayout;
    top->addWidget(timeLabel);
    top->addWidget(seconds);
    top->addWidget(start);
    top->addWidget(cancel);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(copy);
    bottom->addWidget(save);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(progress);
    layout->addWidget(state);
    layout->addWidget(tabs);
    layout->addLayout(bottom);

    connect(start, &QPushButton::clicked, this, &SurveyDialog::slotStartClicked);
    connect(cancel, &QPushButton::clicked, this, &SurveyDialog::cancelRequested);
    connect(copy, &QPushButton::clicked, this, &SurveyDialog::slotCopyClicked);
    connect(save, &QPushButton::clicked, this, &SurveyDialog::slotSaveClicked);
    connect(close, &QPushButton::clicked, this, &SurveyDialog::reject);
    setRunning(false);
    resize(Scaling::scaled(760, f), Scaling::scaled(460, f));
}

int SurveyDialog::msPerPort() const
{
    return qRound(seconds->value() * 1000);
}

void SurveyDialog::setMsPerPort(int ms)
{
    seconds->setValue(ms / 1000.0);
}

void SurveyDialog::setRunning(bool on)
{
    running = on;
    seconds->setEnabled(!on);
    start->setEnabled(!on);
    cancel->setEnabled(on);
    copy->setEnabled(!on && !shownText.isEmpty());
    save->setEnabled(!on && !shownText.isEmpty());
}

void SurveyDialog::slotStartClicked()
{
    progress->setValue(0);
    setRunning(true);
    emit startRequested(msPerPort());
}

void SurveyDialog::showRunning(int port, const QString &name)
{
    setRunning(true);
    progress->setValue(port);
    const QString shown = name.isEmpty() ? QString::number(port) : QStringLiteral("%1 %2").arg(port).arg(name);
    state->setText(tr("Watching input port %1 (%2 of %3)...").arg(shown).arg(port + 1).arg(Kl9::PortCount));
}

void SurveyDialog::showResult(const SurveyResult &result, const RouterConfig &config)
{
    shownText = surveyText(result) + QLatin1Char('\n') + outputLoadsText(config, result);
    progress->setValue(result.ports.size());
    const QString end = surveyEndText(result);
    state->setText(end.isEmpty() ? tr("Done: %1 input ports, %2 s each.")
                                       .arg(result.ports.size())
                                       .arg(result.msPerPort / 1000.0, 0, 'f', 1)
                                 : end);
    fillInputs(result);
    fillOutputs(result, config);
    setRunning(false);
}

void SurveyDialog::fillInputs(const SurveyResult &result)
{
    const QList<SurveyRow> rows = surveyRows(result);
    inputs->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        setRow(inputs, row, rows[row].cells, rows[row].flagged);
    inputs->resizeColumnsToContents();
}

void SurveyDialog::fillOutputs(const SurveyResult &result, const RouterConfig &config)
{
    const QList<SurveyRow> rows = outputLoadRows(config, result);
    outputs->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        setRow(outputs, row, rows[row].cells, rows[row].flagged);
    outputs->resizeColumnsToContents();
}

void SurveyDialog::slotCopyClicked()
{
    QApplication::clipboard()->setText(shownText);
}

void SurveyDialog::slotSaveClicked()
{
    const QString path = FileChooser::ask(
        this, {FileChooser::Kind::Traffic, true, tr("Save survey"), QString(), tr("Text files (*.txt);;All files (*)")});
    if (path.isEmpty())
        return;
    QString error;
    if (!saveTo(path, &error))
        QMessageBox::warning(this, tr("Save survey"), tr("The survey was not saved: %1").arg(error));
}

bool SurveyDialog::saveTo(const QString &path, QString *error) const
{
    const FileSave save = saveFile(path, shownText.toUtf8());
    if (!save.ok())
        *error = save.explanation();
    return save.ok();
}

void SurveyDialog::reject()
{
    if (running)
        emit cancelRequested();
    QDialog::reject();
}
