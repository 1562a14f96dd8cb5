/*
 * Shows an input survey that the receiver of its signals carries out: Start and Cancel leave as
 * signals, and the answers come back through showRunning as ports are watched and showResult at
 * the end. showResult builds the text for Copy and Save and fills both tables from the same
 * result. setRunning switches the controls between the two states. Once a run has begun only
 * showResult switches them back, so it has to be called after a cancelled survey too.
 */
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

// The columns as wide as their headings and cells, the last one taking
// the room left; the table no smaller than that shows its headings and
// a few rows.
void fitColumns(QTableWidget *table)
{
    // Fitted first, so that the widths read below are those of the present cells.
    table->resizeColumnsToContents();
    const int last = table->columnCount() - 1;
    QList<int> widths;
    for (int column = 0; column < last; ++column)
        widths << table->columnWidth(column);
    // The last section is stretched, so its present width tells the room it was given, not the
    // room it needs.
    widths << Form::columnWidth(table, last);
    table->setMinimumSize(Form::tableLeast(table, widths, 3));
}

QTableWidget *resultTable(const QStringList &headings, QWidget *parent)
{
    auto *table = new QTableWidget(0, headings.size(), parent);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    Form::viewOnly(table);
    fitColumns(table);
    return table;
}

// The row must exist already, which the callers see to with setRowCount. Cells come in the order
// of the headings; the table owns each new item and deletes the one it replaces.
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
    m_seconds = new QDoubleSpinBox(this);
    m_seconds->setObjectName(QStringLiteral("spinBox_survey_seconds"));
    // A time set from code is held to this range too: 100 ms becomes 0.2 s.
    m_seconds->setRange(0.2, 60.0);
    m_seconds->setDecimals(1);
    m_seconds->setSingleStep(1.0);
    m_seconds->setSuffix(tr(" s"));
    m_seconds->setToolTip(tr("How long each input port is watched"));
    setMsPerPort(InputSurvey::DefaultMsPerPort);
    m_start = button(tr("Start"), "start", tr("Watch every input port in turn; the view on the board comes back "
                                            "at the end"),
                   this);
    m_cancel = button(tr("Cancel"), "cancel", tr("Stop the survey; the ports done so far are kept"), this);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar_survey"));
    m_progress->setRange(0, Kl9::PortCount);
    m_progress->setValue(0);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("label_survey_state"));

    m_inputs = resultTable({tr("Port"), tr("Name"), tr("Speed"), tr("Bytes/s"), tr("Line"), tr("Bad CRS"),
                          tr("Sentences per second")},
                         this);
    m_inputs->setObjectName(QStringLiteral("tableWidget_survey_inputs"));
    m_inputs->setToolTip(tr("What each input port sent: Line is its share of what the line carries at its speed"));
    m_outputs = resultTable({tr("Port"), tr("Name"), tr("Speed"), tr("Bytes/s"), tr("Load"), tr("Channels")}, this);
    m_outputs->setObjectName(QStringLiteral("tableWidget_survey_outputs"));
    m_outputs->setToolTip(tr("What the rules route to each output port from the inputs surveyed; red above 90 % "
                           "of what its line carries"));
    auto *tabs = new QTabWidget(this);
    tabs->addTab(m_inputs, tr("Input Ports"));
    tabs->addTab(m_outputs, tr("Output Load"));

    m_copy = button(tr("Copy"), "copy", tr("Copy the results as text"), this);
    m_save = button(tr("Save..."), "save", tr("Save the results as a text file"), this);
    auto *close = button(tr("Close"), "close", QString(), this);

    auto *top = new QHBoxLayout;
    top->addWidget(timeLabel);
    top->addWidget(m_seconds);
    top->addWidget(m_start);
    top->addWidget(m_cancel);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_copy);
    bottom->addWidget(m_save);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addWidget(m_state);
    layout->addWidget(tabs);
    layout->addLayout(bottom);

    connect(m_start, &QPushButton::clicked, this, &SurveyDialog::slotStartClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SurveyDialog::cancelRequested);
    connect(m_copy, &QPushButton::clicked, this, &SurveyDialog::slotCopyClicked);
    connect(m_save, &QPushButton::clicked, this, &SurveyDialog::slotSaveClicked);
    connect(close, &QPushButton::clicked, this, &SurveyDialog::reject);
    // Last, as it touches the buttons made above. With no results yet, Copy and Save start
    // disabled.
    setRunning(false);
    resize(Scaling::scaled(760, f), Scaling::scaled(460, f));
}

// The spin box keeps one decimal, so 1234 ms set before comes back as 1.2 s, 1200 ms. Rounding
// keeps a product just below a whole number from losing a millisecond.
int SurveyDialog::msPerPort() const
{
    return qRound(m_seconds->value() * 1000);
}

void SurveyDialog::setMsPerPort(int ms)
{
    m_seconds->setValue(ms / 1000.0);
}

// Copy and Save depend on the text as well as on the state, so m_shownText has to be set before
// the call that ends a run. The results of an earlier survey stay on show during a new one, with
// both buttons disabled.
void SurveyDialog::setRunning(bool on)
{
    m_running = on;
    m_seconds->setEnabled(!on);
    m_start->setEnabled(!on);
    m_cancel->setEnabled(on);
    m_copy->setEnabled(!on && !m_shownText.isEmpty());
    m_save->setEnabled(!on && !m_shownText.isEmpty());
}

void SurveyDialog::slotStartClicked()
{
    m_progress->setValue(0);
    // Before the signal: a receiver that answers at once with showResult would otherwise have its
    // end of the run undone here.
    setRunning(true);
    emit startRequested(msPerPort());
}

// Ports count from 0, so with ports watched in order the number is also the count of those done:
// port 3 named GPS reads "3 GPS (4 of ...)" with the bar at 3.
void SurveyDialog::showRunning(int port, const QString &name)
{
    setRunning(true);
    m_progress->setValue(port);
    const QString shown = name.isEmpty() ? QString::number(port) : QStringLiteral("%1 %2").arg(port).arg(name);
    m_state->setText(tr("Watching input port %1 (%2 of %3)...").arg(shown).arg(port + 1).arg(Kl9::PortCount));
}

void SurveyDialog::showResult(const SurveyResult &result, const RouterConfig &config)
{
    // Set before setRunning(false) at the end, which enables Copy and Save only when this text is
    // not empty.
    m_shownText = surveyText(result) + QLatin1Char('\n') + outputLoadsText(config, result);
    // A survey that holds fewer ports than the router has leaves the bar short of its end.
    m_progress->setValue(result.ports.size());
    // An empty end text is taken as a completed survey, and 2500 ms per port then reads as "2.5 s
    // each".
    const QString end = surveyEndText(result);
    m_state->setText(end.isEmpty() ? tr("Done: %1 input ports, %2 s each.")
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
    m_inputs->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        setRow(m_inputs, row, rows[row].cells, rows[row].flagged);
    // Fitted anew, because the new cells can be wider than the headings; the table's least size
    // follows them.
    fitColumns(m_inputs);
}

void SurveyDialog::fillOutputs(const SurveyResult &result, const RouterConfig &config)
{
    const QList<SurveyRow> rows = outputLoadRows(config, result);
    m_outputs->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        setRow(m_outputs, row, rows[row].cells, rows[row].flagged);
    fitColumns(m_outputs);
}

void SurveyDialog::slotCopyClicked()
{
    QApplication::clipboard()->setText(m_shownText);
}

void SurveyDialog::slotSaveClicked()
{
    const QString path = FileChooser::ask(
        this, {FileChooser::Kind::Traffic, true, tr("Save survey"), QString(), tr("Text files (*.txt);;All files (*)")});
    // An empty path means that no file was chosen, which ends the save without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveTo(path, &error))
        QMessageBox::warning(this, tr("Save survey"), tr("The survey was not saved: %1").arg(error));
}

// The error must point to a string; it is written only on failure. The file gets the text as
// UTF-8.
bool SurveyDialog::saveTo(const QString &path, QString *error) const
{
    const FileSave save = saveFile(path, m_shownText.toUtf8());
    if (!save.ok())
        *error = save.explanation();
    return save.ok();
}

// The Close button, Escape and the title bar's close button all come through here. m_running stays
// set until showResult, so closing a second time before that asks for the cancel again.
void SurveyDialog::reject()
{
    if (m_running)
        emit cancelRequested();
    QDialog::reject();
}
