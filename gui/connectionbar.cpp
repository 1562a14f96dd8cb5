/*
 * Drives a router session from the tool bar and mirrors its state in the status labels. Clicks and
 * shortcuts lead to open() or close() on the session, and the session's signals lead back to the
 * methods that change the controls. An attempt goes from showProgress() to showConnected(), while
 * ending() and ended() bring the controls back for the next one. The port list is rebuilt as a
 * whole from the serial ports found and m_networkPorts, and an entry's data holds the name that
 * open() receives. The edit history decides whether a question comes before connecting or
 * disconnecting.
 */
#include "gui/connectionbar.h"

#include "gui/board/edithistory.h"
#include "gui/openwindows.h"
#include "gui/routersession.h"
#include "model/toolsettings.h"
#include "protocol/networkaddress.h"
#include "protocol/portlist.h"
#include "widgets/form.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/palette.h"
#include "widgets/rightclickbutton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QProgressDialog>

using Form::place;
using Form::pointFont;

// The order matters: the labels must exist before showNotConnected() writes to one, and the list
// and the Connect button before the closing rescan() fills and switches them.
ConnectionBar::ConnectionBar(RouterSession *session, EditHistory *history, QFrame *toolBar,
                             QFrame *statusFrame, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_history(history)
    , m_window(window)
{
    auto *caption = place<QLabel>(toolBar, QStringLiteral("label_com_port"), 2, 6, 74, 35);
    caption->setText(tr("COM port:"));
    caption->setFont(pointFont(window->font(), 10));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_portList = place<NoWheelComboBox>(toolBar, QStringLiteral("comboBox_connect_port"), 80, 6, 90, 35);
    m_rescanButton = place<RightClickButton>(toolBar, QStringLiteral("pushButton_rescan_ports"), 180, 6, 90, 35);
    m_rescanButton->setText(tr("Rescan Ports"));
    m_rescanButton->setFont(pointFont(window->font(), 9));
    m_connectButton = place<RightClickButton>(toolBar, QStringLiteral("pushButton_connect"), 280, 6, 90, 35);
    m_connectButton->setText(tr("Connect"));
    m_portList->setToolTip(tr("The serial port or network port the router is on"));
    m_rescanButton->setToolTip(tr("Look for serial ports again (F5)"));
    m_connectButton->setToolTip(tr("Connect to the router, or disconnect (Ctrl+Return)"));
    connect(m_rescanButton, &QPushButton::clicked, this, &ConnectionBar::rescan);
    // activated() comes only from the user's own choice, even of the entry already current.
    // Rebuilding the list in code therefore does not open the address question.
    connect(m_portList, QOverload<int>::of(&QComboBox::activated), this, &ConnectionBar::portActivated);
    // Clearing the list and choosing the last entry both give an empty name, which must not
    // overwrite m_lastChosen.
    connect(m_portList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!selectedPort().isEmpty())
            m_lastChosen = selectedPort();
    });
    connect(m_connectButton, &QPushButton::clicked, this, &ConnectionBar::connectOrDisconnect);

    // One row of the table below; label points at the member that the loop fills with the new
    // widget.
    struct LabelPlace {
        QLabel **label;
        const char *name;
        int x, y, w;
        bool bold;
        const char *tip;
    };
    const LabelPlace places[] = {
        {&m_routerCaption, "label_3", 4, 6, 80, true, ""},
        {&m_stateLabel, "label_kr40_status", 85, 6, 96, true, QT_TR_NOOP("The state of the connection to the router")},
        {&m_portLabel, "label_kr40_port", 183, 6, 46, false,
         QT_TR_NOOP("Port: the router's port the tool is connected to")},
        {&m_firmwareLabel, "label_firmware_version", 4, 22, 62, false, QT_TR_NOOP("The router's firmware version")},
        {&m_modeLabel, "label_firmware_mode", 66, 22, 100, false, QT_TR_NOOP("The router's mode")},
        {&m_statusCodeLabel, "label_kr40_errors", 168, 22, 46, false,
         QT_TR_NOOP("s: the router's status code, as it reports it (0000 when all is well)")},
        {&m_flashBankLabel, "label_kr40_flash_page", 215, 22, 14, false,
         QT_TR_NOOP("The flash bank the router runs from")},
    };
    // QT_TR_NOOP only marks a tip for translation, so tr() looks it up here. An empty tip sets
    // none.
    for (const LabelPlace &p : places) {
        *p.label = place<QLabel>(statusFrame, QLatin1String(p.name), p.x, p.y, p.w, 16);
        if (p.bold)
            (*p.label)->setFont(pointFont(window->font(), 8, true));
        if (*p.tip)
            (*p.label)->setToolTip(tr(p.tip));
    }
    m_stateLabel->setStyleSheet(QStringLiteral("QLabel { color : %1; }").arg(Palette::css(Palette::ViewOrange)));
    m_routerCaption->setText(tr("KL-9 Router:"));
    showNotConnected();

    m_rescanAction = new QAction(tr("Rescan Ports"), window);
    m_rescanAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_rescanAction, &QAction::triggered, this, &ConnectionBar::rescan);
    m_connectAction = new QAction(tr("Connect or Disconnect"), window);
    // Enter on the keypad is the other Return key.
    m_connectAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Going through the button makes the shortcut obey its enabled state: nothing happens while an
    // attempt runs.
    connect(m_connectAction, &QAction::triggered, this, [this] {
        if (m_connectButton->isEnabled())
            m_connectButton->click();
    });
    // The window must hold the actions for their shortcuts to work in it.
    window->addAction(m_rescanAction);
    window->addAction(m_connectAction);

    connect(session, &RouterSession::opened, this, &ConnectionBar::showProgress);
    connect(session, &RouterSession::connectionProgress, this, [this](int percent) {
        if (m_progress)
            m_progress->setValue(percent);
    });
    connect(session, &RouterSession::connected, this, &ConnectionBar::showConnected);
    connect(session, &RouterSession::identityChanged, this, &ConnectionBar::showIdentity);
    connect(session, &RouterSession::ending, this, &ConnectionBar::ending);
    connect(session, &RouterSession::ended, this, &ConnectionBar::ended);
    rescan();
}

void ConnectionBar::rescan()
{
    selectPort(selectedPort());
}

// Empty when the list has no current entry or the one that adds a network port is current.
QString ConnectionBar::selectedPort() const
{
    return m_portList->currentData().toString();
}

// Rebuilds the list from nothing, so the serial ports are looked up again on every call, also when
// only the network ports changed.
void ConnectionBar::selectPort(const QString &name)
{
    m_portList->clear();
    const QList<PortList::Port> ports = PortList::availablePorts();
    // The list is wider than the box: a device's facts follow its name.
    for (const PortList::Port &port : ports)
        m_portList->addItem(port.label(), port.name);
    for (const QString &network : qAsConst(m_networkPorts))
        m_portList->addItem(network, network);
    // Its data is no port's name: choosing it asks for one.
    m_portList->addItem(tr("Add Network Port..."), QString());
    m_portList->view()->setMinimumWidth(qMax(0, m_portList->view()->sizeHintForColumn(0)));
    // The entry that adds a port is always there, so the count of list entries cannot tell whether
    // there is anything to connect to.
    m_connectButton->setEnabled(!ports.isEmpty() || !m_networkPorts.isEmpty());
    const int index = m_portList->findData(name);
    // A name the list lacks gives -1 and falls back to entry 0, which is the adding entry itself
    // when there are no ports.
    m_portList->setCurrentIndex(index < 0 ? 0 : index);
}

void ConnectionBar::setNetworkPorts(const QStringList &names)
{
    m_networkPorts = keptNetworkPorts(names);
    selectPort(selectedPort());
}

// Relies on selectPort() putting the adding entry last: with two ports it has index 2 of a count
// of 3.
void ConnectionBar::portActivated(int index)
{
    if (index == m_portList->count() - 1)
        addNetworkPort();
}

// Asks until the address parses or the user cancels. The text is kept between rounds, so a
// mistyped address can be corrected instead of entered again.
void ConnectionBar::addNetworkPort()
{
    QString text = QStringLiteral("rfc2217://");
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(m_window, tr("Add Network Port"),
                                     tr("The serial device server's address:\n"
                                        "rfc2217://HOST:PORT sets the line speed (RFC 2217);\n"
                                        "tcp://HOST:PORT is a raw port at a fixed speed of 115200 baud."),
                                     QLineEdit::Normal, text, &ok);
        if (!ok) {
            selectPort(m_lastChosen);
            return;
        }
        text = text.trimmed();
        QString error;
        if (const std::optional<NetworkAddress> address = NetworkAddress::parse(text, &error)) {
            const QString name = address->name();
            QStringList names = m_networkPorts;
            // Removing before prepending keeps a name from being listed twice: adding B to A, B
            // gives B, A.
            names.removeAll(name);
            names.prepend(name);
            m_networkPorts = keptNetworkPorts(names);
            selectPort(name);
            return;
        }
        QMessageBox::warning(m_window, tr("Add Network Port"), error);
    }
}

void ConnectionBar::choosePort(const QString &name)
{
    const int index = m_portList->findData(name);
    // An empty name would match the adding entry, whose data is empty too.
    if (index >= 0 && !name.isEmpty())
        m_portList->setCurrentIndex(index);
}

// A session that is open but not yet connected is still in its handshake, and then neither branch
// runs.
void ConnectionBar::connectOrDisconnect()
{
    if (m_session->isConnected())
        disconnectAsked();
    else if (!m_session->isOpen())
        connectAsked();
}

// Closes at once when the history has nothing unstored; otherwise any answer but Save or Ok leaves
// the connection as it is.
void ConnectionBar::disconnectAsked()
{
    if (!m_history->hasUnstoredChanges()) {
        m_session->close();
        return;
    }
    const int answer = OpenWindow::runBox(
        m_box, m_window, QMessageBox::Question, tr("KL-9 Router"),
        tr("Disconnect from the KL-9 router? The router goes back to the rules stored in its memory."),
        QMessageBox::Save | QMessageBox::Ok | QMessageBox::Cancel, m_history->unstoredChangesText(),
        {{QMessageBox::Save, tr("Store and Disconnect")}, {QMessageBox::Ok, tr("Disconnect")}});
    // The link may have ended while the question was open.
    if (answer == QMessageBox::Save)
        emit storeAndDisconnectChosen();
    else if (answer == QMessageBox::Ok)
        m_session->close();
}

// Discard clears nothing here: it only skips keepEditsForDownload(). That call has to come before
// open(), so that the history knows the choice before the session starts.
void ConnectionBar::connectAsked()
{
    // The entry that adds a network port names none.
    if (selectedPort().isEmpty())
        return;
    if (m_history->hasUnsavedChanges()) {
        const int answer = OpenWindow::runBox(
            m_box, m_window, QMessageBox::Question, tr("KL-9 Router"),
            tr("The board has edits that no rules file holds. Keep them when connecting?"),
            QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel,
            tr("Keep Edits puts them onto the rules downloaded from the router as one step, which Undo takes "
               "back, and sends them to the router. Discard Edits shows the router's rules."),
            {{QMessageBox::Yes, tr("Keep Edits")}, {QMessageBox::Discard, tr("Discard Edits")}});
        if (answer != QMessageBox::Yes && answer != QMessageBox::Discard)
            return;
        if (answer == QMessageBox::Yes)
            m_history->keepEditsForDownload();
    }
    m_session->open(selectedPort());
}

// The Connect button stays off from here until showConnected() or ended() turns it on again.
void ConnectionBar::showProgress()
{
    m_connectButton->setEnabled(false);
    m_progress = new QProgressDialog(tr("Connecting to the KL-9...") + QString(7, QLatin1Char(' ')), QString(), 0, 100,
                                     m_window, Qt::Popup);
    // The handshake cannot be cancelled from the dialog.
    m_progress->setCancelButton(nullptr);
    QPalette palette = m_progress->palette();
    palette.setColor(QPalette::Window, Palette::ConnectCyan);
    palette.setColor(QPalette::Button, Qt::white);
    m_progress->setPalette(palette);
    m_progress->setAutoFillBackground(true);
    m_progress->setValue(0);
    m_progress->setMinimumDuration(0);
    QFont progressFont = m_progress->font();
    progressFont.setPointSize(8);
    m_progress->setFont(progressFont);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->show();
}

// Does nothing without a dialog, so both showConnected() and ending() can call it during one
// connection.
void ConnectionBar::closeProgress()
{
    if (!m_progress)
        return;
    m_progress->hide();
    m_progress->close();
    // setValue() on a modal progress dialog processes events, so this may run while that call is
    // still on the stack; deleteLater() lets it return first. The pointer is cleared by hand
    // because it would turn null only at the deletion, and late progress would still reach the
    // closed dialog.
    m_progress->deleteLater();
    m_progress = nullptr;
}

void ConnectionBar::showConnected(uchar routerPort)
{
    closeProgress();
    m_connectButton->setText(tr("Disconnect"));
    m_connectButton->setEnabled(true);
    // The port cannot be changed while connected; ended() unlocks these three. The action is
    // switched apart from the button because F5 triggers it directly.
    m_portList->setEnabled(false);
    m_rescanButton->setEnabled(false);
    m_rescanAction->setEnabled(false);
    m_stateLabel->setText(tr("Connected"));
    m_portLabel->setText(tr("Port:%1").arg(routerPort));
    showIdentity();
}

void ConnectionBar::showNotConnected()
{
    m_stateLabel->setText(tr("Not connected"));
}

// May run many times during a connection as facts arrive. A fact not yet known leaves its label
// alone, which ending() has blanked after an earlier connection.
void ConnectionBar::showIdentity()
{
    if (!m_session->isConnected())
        return;
    const RouterIdentity &router = m_session->identity();
    if (router.versionKnown)
        m_firmwareLabel->setText(tr("fw: v.%1.%2").arg(router.firmware.major).arg(router.firmware.minor));
    if (router.mode)
        m_modeLabel->setText(tr("mode: %1").arg(*router.mode));
    // Four hexadecimal digits padded with zeros: 31 shows as s:001f. The test is for a code being
    // present, so a reported 0 shows as s:0000.
    if (router.errorCode)
        m_statusCodeLabel->setText(tr("s:%1").arg(*router.errorCode, 4, 16, QLatin1Char('0')));
    // An unknown bank equals neither number and leaves the label unchanged.
    if (router.flashBank == 0u)
        m_flashBankLabel->setText(QStringLiteral("<"));
    else if (router.flashBank == 1u)
        m_flashBankLabel->setText(QStringLiteral(">"));
}

// Resets what is shown but leaves the port controls locked, which is left to ended().
void ConnectionBar::ending()
{
    closeProgress();
    // Takes down a question still open about the connection. The QPointer turns null by itself,
    // and with no box this deletes null, which does nothing.
    delete m_box;
    m_connectButton->setText(tr("Connect"));
    for (QLabel *label : {m_portLabel, m_firmwareLabel, m_modeLabel, m_statusCodeLabel, m_flashBankLabel})
        label->clear();
    showNotConnected();
}

// An empty reason means there is nothing to tell, and the controls are unlocked without a box.
void ConnectionBar::ended(const QString &reason, const QString &informative)
{
    // Must come before the rescan below, which turns the button off again when no port is left.
    m_connectButton->setEnabled(true);
    if (!reason.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("COM Port"), reason, QMessageBox::Ok, m_window);
        // The port controls stay locked until the box is closed, as exec() returns only then.
        box.setInformativeText(informative);
        // The list still offers the port that is gone.
        const QAbstractButton *rescanButton =
            m_session->portGone() ? box.addButton(m_rescanButton->text(), QMessageBox::ActionRole) : nullptr;
        box.exec();
        if (rescanButton && box.clickedButton() == rescanButton)
            rescan();
    }
    m_portList->setEnabled(true);
    m_rescanButton->setEnabled(true);
    m_rescanAction->setEnabled(true);
}
