/*
 * Feeds the monitor's received lines to three consumers and gives the user a menu and keys to
 * control them. Each line arrives in take(), which counts it, hands it to the sharing server and,
 * during a recording, writes it to the log. Recording and sharing follow one pattern: a single
 * action starts or stops, depending on the recorder's or server's state, and its text and the
 * status area are updated with each change. Their dialogs open without blocking, so the result is
 * handled in a slot that checks the connection again. When the session announces its end, both are
 * stopped.
 */
#include "gui/monitor/monitortools.h"

#include "dialogs/recorddialog.h"
#include "dialogs/sharedialog.h"
#include "dialogs/trafficstatsdialog.h"
#include "gui/monitor/decodedview.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/routersession.h"
#include "widgets/filechooser.h"
#include "widgets/monitordelegate.h"
#include "widgets/statusarea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

namespace {

// Told without a nested event loop: the link and the monitor go on.
void tellError(QWidget *parent, const QString &title, const QString &text)
{
    // Nothing keeps a pointer to the box: it deletes itself when closed, or goes with its parent.
    // open() returns at once, so the caller carries on while the message is still on screen.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void tellRecordingError(QWidget *parent, const QString &text)
{
    tellError(parent, QObject::tr("Record to File"), text);
}

} // namespace

// The status area's list, delegate, filter field and decoded table are used here and must already
// exist. This object becomes a child of window and is deleted with it.
MonitorTools::MonitorTools(MonitorPanel *monitor, RouterSession *session, StatusArea *status, QWidget *window,
                           double scale)
    : QObject(window)
    , m_monitor(monitor)
    , m_session(session)
    , m_status(status)
    , m_window(window)
    , m_scale(scale)
    , m_menu(new QMenu(window))
    , m_decoded(new DecodedView(monitor, status, this))
{
    // Started before anything can read it: restartStatistics() and the statistics dialog take
    // elapsed(), which has no defined value on a timer that never ran.
    m_clock.start();
    m_menu->setObjectName(QStringLiteral("menu_monitor"));
    // Each action goes to the window as well as the menu, so its key works while the menu is
    // closed. An empty key sequence leaves the action without a shortcut.
    const auto action = [this](const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, m_window);
        a->setShortcut(key);
        m_window->addAction(a);
        m_menu->addAction(a);
        return a;
    };
    QListWidget *list = m_status->monitorList();
    connect(action(tr("&Copy"), QKeySequence::Copy), &QAction::triggered, this, &MonitorTools::copy);
    // Connected to nothing: the check mark is only a setting, which copy() reads at the moment it
    // runs.
    m_copyTimesAction = action(tr("Copy &with Timestamps"), QKeySequence());
    m_copyTimesAction->setCheckable(true);
    connect(action(tr("Select &All"), QKeySequence::SelectAll), &QAction::triggered, list, &QListWidget::selectAll);
    connect(action(tr("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered, monitor,
            &MonitorPanel::clear);
    m_menu->addSeparator();
    QAction *timestamps = action(tr("Show &Timestamps"), QKeySequence(Qt::CTRL | Qt::Key_T));
    timestamps->setCheckable(true);
    // The delegate draws the times, so switching them changes no item and the list would not
    // repaint by itself; hence the explicit update().
    connect(timestamps, &QAction::toggled, this, [this](bool on) {
        m_status->monitorDelegate()->setTimestamps(on);
        m_status->monitorList()->viewport()->update();
        // Copies take what is shown until told otherwise.
        m_copyTimesAction->setChecked(on);
    });
    connect(action(tr("&Filter Lines"), QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this, [this] {
        m_status->filterEdit()->setFocus();
        m_status->filterEdit()->selectAll();
    });
    QAction *badOnly = action(tr("&Bad Checksums Only"), QKeySequence(Qt::CTRL | Qt::Key_B));
    badOnly->setCheckable(true);
    connect(badOnly, &QAction::toggled, monitor, &MonitorPanel::setBadChecksumsOnly);
    QAction *decoded = action(tr("&Decoded View"), QKeySequence(Qt::CTRL | Qt::Key_D));
    decoded->setCheckable(true);
    connect(decoded, &QAction::toggled, m_decoded, &DecodedView::setShown);
    m_menu->addSeparator();
    m_recordAction = action(tr("&Record to File..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_recordAction, &QAction::triggered, this, &MonitorTools::chooseRecording);
    connect(action(tr("&Statistics..."), QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered, this,
            &MonitorTools::showStatistics);
    m_shareAction = action(tr("S&hare Traffic..."), QKeySequence());
    connect(m_shareAction, &QAction::triggered, this, &MonitorTools::chooseSharing);

    // An action is greyed only when there is neither a connection nor something running to stop.
    // exec() blocks until the menu closes, so the actions are enabled again right after it, and a
    // disabled action would not answer its key.
    const auto showMenu = [this](QAbstractItemView *view, const QPoint &at) {
        // Greyed in the menu only: Ctrl+R must work again once connected.
        m_recordAction->setEnabled(m_session->isConnected() || m_recorder.isRecording());
        m_shareAction->setEnabled(m_session->isConnected() || m_server.isSharing());
        // A scroll area reports the requested position in its viewport's coordinates, not the
        // view's, so the viewport must do the mapping.
        m_menu->exec(view->viewport()->mapToGlobal(at));
        m_recordAction->setEnabled(true);
        m_shareAction->setEnabled(true);
    };
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [showMenu, list](const QPoint &at) { showMenu(list, at); });
    QTreeWidget *table = m_status->decodedTable();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this,
            [showMenu, table](const QPoint &at) { showMenu(table, at); });
    // The count once a second: a label repainted with every tick costs more
    // than the recording itself.
    m_recordingTimer.setInterval(1000);
    // A false from checkFile() ends the recording just like a failed write in take(), but also on
    // a quiet link where no line arrives to be written.
    connect(&m_recordingTimer, &QTimer::timeout, this, [this] {
        if (m_recorder.checkFile())
            showRecording();
        else
            failRecording();
    });

    connect(monitor, &MonitorPanel::lineReceived, this, &MonitorTools::take);
    // Only the counts start again with a new view. A recording or sharing goes on, and take() asks
    // for the view code anew with each line it records.
    connect(monitor, &MonitorPanel::viewChanged, this, &MonitorTools::restartStatistics);
    // The session emits this at each end of an open link, so both stop functions also run when
    // nothing was recorded or shared.
    connect(session, &RouterSession::ending, this, &MonitorTools::stopRecording);
    connect(session, &RouterSession::ending, this, &MonitorTools::stopSharing);
    connect(&m_server, &TrafficServer::clientsChanged, this, &MonitorTools::showSharing);
    connect(&m_server, &TrafficServer::udpFailed, this, [this](const QString &error) {
        tellError(m_window, tr("Share Traffic"), tr("A line was not sent by UDP: %1. The sharing goes on.").arg(error));
    });
}

// Null again once the dialog is closed, since closing deletes it and the QPointer clears itself.
TrafficStatsDialog *MonitorTools::statisticsDialog() const
{
    return m_statsDialog;
}

// Walks the rows in list order, whatever the order of selection. Without a selection it takes each
// visible row; hidden rows are left out either way. With rows 1 to 3 selected and row 2 filtered
// out, rows 1 and 3 are copied.
void MonitorTools::copy()
{
    const QListWidget *list = m_status->monitorList();
    const QItemSelectionModel *selection = list->selectionModel();
    const bool all = !selection->hasSelection();
    QString text;
    const bool times = m_copyTimesAction->isChecked();
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (!list->isRowHidden(row) && (all || selection->isSelected(index)))
            text += MonitorDelegate::text(index, times) + QLatin1Char('\n');
    }
    // With nothing visible to copy, the clipboard keeps what it held.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void MonitorTools::chooseRecording()
{
    if (m_recorder.isRecording()) {
        stopRecording();
        return;
    }
    // The pointer is set as long as the dialog is open, so pressing the key again does not open a
    // second one.
    if (!m_session->isConnected() || m_recordDialog)
        return;
    const ViewCode view = m_monitor->viewCode();
    // Without a view the name starts with "kl9-traffic-", then come the local date and time to the
    // second. Both values go into one arg() call, so a percent sign in the tag could not be taken
    // for a placeholder.
    const QString name = QStringLiteral("kl9-%1-%2.log")
                             .arg(view.isNothing() ? QStringLiteral("traffic") : view.tag(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QString folder = FileChooser::folder(FileChooser::Kind::Traffic);
    m_recordDialog = new RecordDialog(QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name),
                                      m_recordingOptions, m_scale, m_window);
    m_recordDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog can still be read here: deletion on close is deferred, and accepted() comes
    // before it.
    connect(m_recordDialog, &QDialog::accepted, this, [this] {
        // Kept even if the link has ended meanwhile, so the next dialog starts from these choices.
        m_recordingOptions = m_recordDialog->options();
        // The link may have ended while the dialog was open.
        if (m_session->isConnected())
            recordTo(m_recordDialog->fileName(), m_recordingOptions);
    });
    // Window-modal without a nested event loop: the link and the monitor go on.
    m_recordDialog->open();
}

RecordDialog *MonitorTools::recordDialog() const
{
    return m_recordDialog;
}

// Does not look at the connection itself; chooseRecording() does that before calling. If the start
// fails, the action's text and the timer stay as they were.
void MonitorTools::recordTo(const QString &fileName, const RecordingOptions &options)
{
    if (m_recorder.start(fileName, options)) {
        m_recordAction->setText(tr("Stop &Recording"));
        m_recordingTimer.start();
        showRecording();
        return;
    }
    tellRecordingError(m_window, m_recorder.error());
}

// The recorder stops first, because showRecording() asks it for its state and empties the label
// only once it no longer records.
void MonitorTools::stopRecording()
{
    m_recorder.stop();
    m_recordingTimer.stop();
    m_recordAction->setText(tr("&Record to File..."));
    showRecording();
}

// The error text is read after the stop, so the recorder's stop() has to leave it in place.
// Stopping also keeps the following lines from each raising a message of their own.
void MonitorTools::failRecording()
{
    stopRecording();
    tellRecordingError(m_window, m_recorder.error());
}

// Counting and sending do not depend on a recording. The record gets the time in UTC, unlike the
// local time in the suggested file name.
void MonitorTools::take(const QString &line)
{
    m_stats.add(line);
    m_server.send(line);
    if (m_recorder.isRecording() && !m_recorder.record(QDateTime::currentDateTimeUtc(), m_monitor->viewCode(), line))
        failRecording();
}

void MonitorTools::showRecording()
{
    QLabel *label = m_status->recordingLabel();
    const QString text = m_recorder.isRecording() ? tr("REC %1").arg(m_recorder.lines()) : QString();
    // An unchanged count means no repaint: a quiet second at "REC 120" leaves the label alone.
    // Stopping gives an empty text, which clears the tooltip too.
    if (label->text() == text)
        return;
    label->setText(text);
    label->setToolTip(m_recorder.isRecording() ? tr("Recording every line of the view to %1: %2 lines")
                                                     .arg(QDir::toNativeSeparators(m_recorder.fileName()))
                                                     .arg(m_recorder.lines())
                                               : QString());
}

// The clock runs on and the reset gets its present reading. An open dialog already points at these
// same statistics, so only its view has to be renewed.
void MonitorTools::restartStatistics()
{
    m_stats.reset(m_clock.elapsed());
    if (m_statsDialog)
        m_statsDialog->setView(m_monitor->viewCode());
}

void MonitorTools::showStatistics()
{
    if (!m_statsDialog) {
        // The dialog reads the live counts through the pointer and the time through the function,
        // so it uses the same clock that reset() was given.
        m_statsDialog = new TrafficStatsDialog(&m_stats, [this] { return m_clock.elapsed(); }, m_scale, m_window);
        m_statsDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_statsDialog->setView(m_monitor->viewCode());
    }
    m_statsDialog->show();
    m_statsDialog->raise();
    m_statsDialog->activateWindow();
}

void MonitorTools::chooseSharing()
{
    if (m_server.isSharing()) {
        stopSharing();
        return;
    }
    if (!m_session->isConnected() || m_shareDialog)
        return;
    m_shareDialog = new ShareDialog(m_shareTarget, m_scale, m_window);
    m_shareDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_shareDialog, &QDialog::accepted, this, [this] {
        // Stored before the connection is checked, so the choice is kept for the next dialog and
        // for shareTarget() even if the link is gone.
        m_shareTarget = m_shareDialog->target();
        // The link may have ended while the dialog was open.
        if (m_session->isConnected())
            shareTo(m_shareTarget);
    });
    // Window-modal without a nested event loop: the link and the monitor go on.
    m_shareDialog->open();
}

ShareDialog *MonitorTools::shareDialog() const
{
    return m_shareDialog;
}

// A failed start leaves the action's text and the status area unchanged.
void MonitorTools::shareTo(const ShareTarget &target)
{
    if (!m_server.start(target)) {
        tellError(m_window, tr("Share Traffic"), tr("The traffic is not shared: %1.").arg(m_server.error()));
        return;
    }
    m_shareAction->setText(tr("Stop S&haring"));
    showSharing();
}

void MonitorTools::stopSharing()
{
    m_server.stop();
    m_shareAction->setText(tr("S&hare Traffic..."));
    showSharing();
}

// Runs on a start, on a stop and whenever the server reports a change in its clients, and builds
// the whole display anew from the server's state.
void MonitorTools::showSharing()
{
    if (!m_server.isSharing()) {
        m_status->setSharing(QString(), QString(), false);
        return;
    }
    const int clients = m_server.clients();
    const bool open = m_server.beyondLoopback();
    // The UDP text stands when there is no TCP port. With one, two clients read "Network: 2
    // clients" if the server reaches beyond loopback and "Sharing: 2 clients" if not.
    QString text = tr("Sharing by UDP");
    if (m_server.tcpPort() != 0 && open)
        text = clients == 1 ? tr("Network: 1 client") : tr("Network: %1 clients").arg(clients);
    else if (m_server.tcpPort() != 0)
        text = clients == 1 ? tr("Sharing: 1 client") : tr("Sharing: %1 clients").arg(clients);
    QString tip = tr("The view's lines go to %1").arg(m_server.where());
    if (open)
        tip += QLatin1Char('\n')
            + (m_server.listensEverywhere() ? tr("Sharing on all interfaces: other machines can connect")
                                            : tr("Other machines on the network can connect"));
    m_status->setSharing(text, tip, open);
}
