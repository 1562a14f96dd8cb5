// The connection's controls and what it shows: the port list, Rescan and
// Connect in the tool bar row, the questions before a connect or a
// disconnect would lose edits, the progress of the handshake, the boxes
// that tell how an attempt or a connection ended, and the router's status
// labels (state, port, firmware, mode, status code, flash bank).
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class EditHistory;
class NoWheelComboBox;
class QAction;
class QFrame;
class QLabel;
class QProgressDialog;
class QWidget;
class RightClickButton;
class RouterSession;

class ConnectionBar : public QObject
{
    Q_OBJECT

public:
    // Its controls go into the tool bar row, the labels into statusFrame.
    ConnectionBar(RouterSession *session, EditHistory *history, QFrame *toolBar, QFrame *statusFrame,
                  QWidget *window);

    QAction *rescanAction() const { return m_rescanAction; }
    QAction *connectAction() const { return m_connectAction; }

    // The name of the port chosen in the port list, as PortList names it.
    QString selectedPort() const;
    // Lists the ports anew and chooses name, or the first when it is gone.
    void selectPort(const QString &name);
    // Chooses name when the list has it.
    void choosePort(const QString &name);
    // The network ports the list offers besides the serial ones, the latest first.
    QStringList networkPorts() const { return m_networkPorts; }
    void setNetworkPorts(const QStringList &names);
    // Asks for a network address and adds it to the list, chosen; the
    // choice before stays when the question is cancelled.
    void addNetworkPort();
    // Connect, or disconnect while connected; each asks first when the
    // board has edits that it would lose.
    void connectOrDisconnect();
    void rescan();

signals:
    // The answer to the disconnect question: the rules transfer stores the
    // board and disconnects once the router has stored it.
    void storeAndDisconnectChosen();

private:
    void disconnectAsked();
    void connectAsked();
    void showProgress();
    void closeProgress();
    void showConnected(uchar routerPort);
    void showNotConnected();
    void showIdentity();
    void ending();
    void ended(const QString &reason, const QString &informative);

    void portActivated(int index);

    RouterSession *m_session;
    QStringList m_networkPorts;
    QString m_lastChosen;
    EditHistory *m_history;
    QWidget *m_window;
    NoWheelComboBox *m_portList;
    RightClickButton *m_rescanButton;
    RightClickButton *m_connectButton;
    QAction *m_rescanAction;
    QAction *m_connectAction;
    QPointer<QProgressDialog> m_progress;
    QPointer<QMessageBox> m_box;

    QLabel *m_routerCaption = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_portLabel = nullptr;
    QLabel *m_firmwareLabel = nullptr;
    QLabel *m_modeLabel = nullptr;
    QLabel *m_statusCodeLabel = nullptr;
    QLabel *m_flashBankLabel = nullptr;
};
