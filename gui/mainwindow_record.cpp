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
    // Nobody keeps a pointer to the box, so it has to delete itself once the user closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void MainWindow::setUpMonitorMenu()
{
    // restartViewStatistics() and the statistics dialog both read elapsed() from this clock, so it
    // has to be started before either is used.
    m_trafficClock.start();
    m_monitorContextMenu = new QMenu(this);
    m_monitorContextMenu->setObjectName(QStringLiteral("menu_monitor"));
    const auto action = [this](const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setShortcut(key);
        // The action belongs to the window as well as to the menu; this is what makes its shortcut
        // work while the menu is closed.
        addAction(a);
        m_monitorContextMenu->addAction(a);
        return a;
    };
    QListWidget *list = m_status->monitorList();
    connect(action(tr("&Copy"), QKeySequence::Copy), &QAction::triggered, this, &MainWindow::slotCopyMonitor);
    connect(action(tr("Select &All"), QKeySequence::SelectAll), &QAction::triggered, list, &QListWidget::selectAll);
    connect(action(tr("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered, this,
            &MainWindow::slotClearMonitor);
    m_monitorContextMenu->addSeparator();
    m_timestampsAction = action(tr("Show &Timestamps"), QKeySequence(Qt::CTRL | Qt::Key_T));
    m_timestampsAction->setCheckable(true);
    connect(m_timestampsAction, &QAction::toggled, this, &MainWindow::slotShowTimestamps);
    m_monitorContextMenu->addSeparator();
    m_recordAction = action(tr("&Record to File..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_recordAction, &QAction::triggered, this, &MainWindow::slotRecordToFile);
    connect(action(tr("&Statistics..."), QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered, this,
            &MainWindow::slotShowStatistics);

    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        // Greyed in the menu only: Ctrl+R must work again once connected.
        m_recordAction->setEnabled(m_connected || m_recorder.isRecording());
        // exec() returns when the menu has closed, so the action is grey just for that time.
        // slotRecordToFile() checks the connection itself when the shortcut is used.
        m_monitorContextMenu->exec(list->viewport()->mapToGlobal(at));
        m_recordAction->setEnabled(true);
    });
    // The count once a second: a label repainted with every tick costs more
    // than the recording itself.
    m_recordingTimer.setInterval(1000);
    connect(&m_recordingTimer, &QTimer::timeout, this, &MainWindow::showRecording);
}

// Copies the selected lines, or all of them when nothing is selected. Walking the rows from the
// top keeps the order of the list, whatever order the lines were selected in, and the delegate
// supplies the text as it is shown.
void MainWindow::slotCopyMonitor()
{
    const QListWidget *list = m_status->monitorList();
    const QItemSelectionModel *selection = list->selectionModel();
    const bool all = !selection->hasSelection();
    QString text;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (all || selection->isSelected(index))
            text += m_status->monitorDelegate()->shownText(index) + QLatin1Char('\n');
    }
    // An empty monitor leaves the clipboard's present content alone.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Empties the shown list and the lines held in m_pendingLines. The view's statistics and a running
// recording are not touched.
void MainWindow::slotClearMonitor()
{
    m_status->monitorList()->clear();
    m_pendingLines.clear();
}

void MainWindow::slotShowTimestamps(bool on)
{
    m_status->monitorDelegate()->setTimestamps(on);
    // The delegate's setting is no change to the list's items, so the view has to be told to paint
    // again.
    m_status->monitorList()->viewport()->update();
}

// One action both starts and stops. The stop comes before the connection check, so a recording can
// still be ended after the connection is gone.
void MainWindow::slotRecordToFile()
{
    if (m_recorder.isRecording()) {
        stopRecording();
        return;
    }
    if (!m_connected)
        return;
    // With no view chosen the name starts with kl9-traffic, otherwise with the view's tag. Year
    // first and seconds last makes the names of one view sort by time. Both values go into a
    // single arg() call, so a percent sign in the tag is not taken for a place marker.
    const QString name = QStringLiteral("kl9-%1-%2.log")
                             .arg(m_viewCode.isNothing() ? QStringLiteral("traffic") : m_viewCode.tag(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QString folder = FileChooser::folder(FileChooser::Kind::Traffic);
    const QString fileName = FileChooser::ask(
        this, {FileChooser::Kind::Traffic, true, tr("Record traffic"),
               QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name),
               tr("Traffic logs (*.log);;All files (*)"), true});
    if (!fileName.isEmpty())
        recordTo(fileName);
}

// The action's text and the timer change only after the file could be started, so a failure leaves
// the window as it was and shows just the error.
void MainWindow::recordTo(const QString &fileName)
{
    if (m_recorder.start(fileName)) {
        m_recordAction->setText(tr("Stop &Recording"));
        m_recordingTimer.start();
        // Shows the count at once instead of after the timer's first second.
        showRecording();
        return;
    }
    tellRecordingError(this, m_recorder.error());
}

void MainWindow::stopRecording()
{
    // The recorder stops first, because showRecording() below asks it whether to empty the label.
    m_recorder.stop();
    m_recordingTimer.stop();
    m_recordAction->setText(tr("&Record to File..."));
    showRecording();
}

// Every line handed in is counted, recorded or not. The log gets UTC times, while the suggested
// file name uses local time.
void MainWindow::takeTrafficLine(const QString &line)
{
    m_viewStats.add(line);
    if (m_recorder.isRecording() && !m_recorder.record(QDateTime::currentDateTimeUtc(), m_viewCode, line)) {
        // Stopping makes isRecording() false, so a failed write is reported once and not again
        // with each further line. The error text is read afterwards, so stop() has to leave it in
        // place.
        stopRecording();
        tellRecordingError(this, m_recorder.error());
    }
}

void MainWindow::showRecording()
{
    QLabel *label = m_status->recordingLabel();
    const QString text = m_recorder.isRecording() ? tr("REC %1").arg(m_recorder.lines()) : QString();
    // The text carries the line count, for example REC 120, so an equal text means that no line
    // came in since the last tick and the label need not be painted again.
    if (label->text() == text)
        return;
    label->setText(text);
    label->setToolTip(m_recorder.isRecording() ? tr("Recording every line of the view to %1: %2 lines")
                                                   .arg(QDir::toNativeSeparators(m_recorder.fileName()))
                                                   .arg(m_recorder.lines())
                                             : QString());
}

void MainWindow::restartViewStatistics()
{
    // The present clock reading becomes the start of the count; the clock itself is never
    // restarted, so the dialog's time function stays on the same scale.
    m_viewStats.reset(m_trafficClock.elapsed());
    if (m_statsDialog)
        m_statsDialog->setView(m_viewCode);
}

void MainWindow::slotShowStatistics()
{
    // The dialog deletes itself on close, and m_statsDialog must then read as null for a new one
    // to be made. While it is open, a further call only brings it to the front.
    if (!m_statsDialog) {
        // The dialog gets the address of the window's own statistics and a function for the time,
        // so it works on the running counts and not on a copy made here.
        m_statsDialog = new TrafficStatsDialog(&m_viewStats, [this] { return m_trafficClock.elapsed(); }, m_scale, this);
        m_statsDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_statsDialog->setView(m_viewCode);
    }
    m_statsDialog->show();
    m_statsDialog->raise();
    m_statsDialog->activateWindow();
}

TrafficStatsDialog *MainWindow::statisticsDialog() const
{
    return m_statsDialog;
}
