// The monitor's context menu and keys: copying the shown lines, timestamps,
// recording every line of the view to a log file and counting it by talker
// and sentence. Recording and counting take every received line of the view,
// also while the monitor is paused and beyond the lines it shows.
#include "gui/mainwindow.h"

#include "widgets/filechooser.h"
#include "widgets/monitordelegate.h"
#include "widgets/statusarea.h"
#include "dialogs/trafficstatsdialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>

namespace {

// Told without a nested event loop: the link and the monitor go on.
void tellRecordingError(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Record to File"), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void MainWindow::setUpMonitorMenu()
{
    trafficClock.start();
    monitorContextMenu = new QMenu(this);
    monitorContextMenu->setObjectName(QStringLiteral("menu_monitor"));
    const auto action = [this](const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setShortcut(key);
        addAction(a);
        monitorContextMenu->addAction(a);
        return a;
    };
    QListWidget *list = status->monitorList();
    connect(action(tr("&Copy"), QKeySequence::Copy), &QAction::triggered, this, &MainWindow::slotCopyMonitor);
    connect(action(tr("Select &All"), QKeySequence::SelectAll), &QAction::triggered, list, &QListWidget::selectAll);
    connect(action(tr("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered, this,
            &MainWindow::slotClearMonitor);
    monitorContextMenu->addSeparator();
    timestampsAction = action(tr("Show &Timestamps"), QKeySequence(Qt::CTRL | Qt::Key_T));
    timestampsAction->setCheckable(true);
    connect(timestampsAction, &QAction::toggled, this, &MainWindow::slotShowTimestamps);
    monitorContextMenu->addSeparator();
    recordAction = action(tr("&Record to File..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(recordAction, &QAction::triggered, this, &MainWindow::slotRecordToFile);
    connect(action(tr("&Statistics..."), QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered, this,
            &MainWindow::slotShowStatistics);

    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        // Greyed in the menu only: Ctrl+R must work again once connected.
        recordAction->setEnabled(connected || recorder.isRecording());
        monitorContextMenu->exec(list->viewport()->mapToGlobal(at));
        recordAction->setEnabled(true);
    });
    // The count once a second: a label repainted with every tick costs more
    // than the recording itself.
    recordingTimer.setInterval(1000);
    connect(&recordingTimer, &QTimer::timeout, this, &MainWindow::showRecording);
}

void MainWindow::slotCopyMonitor()
{
    const QListWidget *list = status->monitorList();
    const QItemSelectionModel *selection = list->selectionModel();
    const bool all = !selection->hasSelection();
    QString text;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (all || selection->isSelected(index))
            text += status->monitorDelegate()->shownText(index) + QLatin1Char('\n');
    }
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void MainWindow::slotClearMonitor()
{
    status->monitorList()->clear();
    pendingLines.clear();
}

void MainWindow::slotShowTimestamps(bool on)
{
    status->monitorDelegate()->setTimestamps(on);
    status->monitorList()->viewport()->update();
}

void MainWindow::slotRecordToFile()
{
    if (recorder.isRecording()) {
        stopRecording();
        return;
    }
    if (!connected)
        return;
    const QString name = QStringLiteral("kl9-%1-%2.log")
                             .arg(viewCode.isNothing() ? QStringLiteral("traffic") : viewCode.tag(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QString folder = FileChooser::folder(FileChooser::Kind::Traffic);
    const QString fileName = FileChooser::ask(
        this, {FileChooser::Kind::Traffic, true, tr("Record traffic"),
               QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name),
               tr("Traffic logs (*.log);;All files (*)"), true});
    if (!fileName.isEmpty())
        recordTo(fileName);
}

void MainWindow::recordTo(const QString &fileName)
{
    if (recorder.start(fileName)) {
        recordAction->setText(tr("Stop &Recording"));
        recordingTimer.start();
        showRecording();
        return;
    }
    tellRecordingError(this, recorder.error());
}

void MainWindow::stopRecording()
{
    recorder.stop();
    recordingTimer.stop();
    recordAction->setText(tr("&Record to File..."));
    showRecording();
}

void MainWindow::takeTrafficLine(const QString &line)
{
    viewStats.add(line);
    if (recorder.isRecording() && !recorder.record(QDateTime::currentDateTimeUtc(), viewCode, line)) {
        stopRecording();
        tellRecordingError(this, recorder.error());
    }
}

void MainWindow::showRecording()
{
    QLabel *label = status->recordingLabel();
    const QString text = recorder.isRecording() ? tr("REC %1").arg(recorder.lines()) : QString();
    if (label->text() == text)
        return;
    label->setText(text);
    label->setToolTip(recorder.isRecording() ? tr("Recording every line of the view to %1: %2 lines")
                                                   .arg(QDir::toNativeSeparators(recorder.fileName()))
                                                   .arg(recorder.lines())
                                             : QString());
}

void MainWindow::restartViewStatistics()
{
    viewStats.reset(trafficClock.elapsed());
    if (statsDialog)
        statsDialog->setView(viewCode);
}

void MainWindow::slotShowStatistics()
{
    if (!statsDialog) {
        statsDialog = new TrafficStatsDialog(&viewStats, [this] { return trafficClock.elapsed(); }, scale, this);
        statsDialog->setAttribute(Qt::WA_DeleteOnClose);
        statsDialog->setView(viewCode);
    }
    statsDialog->show();
    statsDialog->raise();
    statsDialog->activateWindow();
}

TrafficStatsDialog *MainWindow::statisticsDialog() const
{
    return statsDialog;
}
