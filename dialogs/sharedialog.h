// Share Traffic...: where the monitor serves the lines of its view, as
// received, to other programs. It validates and returns a ShareTarget; the
// monitor's tools start the sharing.
//
//   [x] TCP clients  Address: [127.0.0.1      ]  Port: [10110]
//   [ ] UDP          Host:    [192.168.1.255  ]  Port: [10110]  [ ] Broadcast
//   Other machines on the network can connect.       (beyond the loopback only)
//                                                 [Share] [Cancel]
#pragma once

#include "model/trafficserver.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ShareDialog : public QDialog
{
    Q_OBJECT

public:
    ShareDialog(const ShareTarget &target, double factor, QWidget *parent = nullptr);

    ShareTarget target() const;

private:
    void broadcast(bool on);
    void showChoices();

    QCheckBox *m_tcp;
    QLineEdit *m_address;
    QSpinBox *m_tcpPort;
    QCheckBox *m_udp;
    QLineEdit *m_host;
    QSpinBox *m_udpPort;
    QCheckBox *m_broadcast;
    QLabel *m_note;
    QPushButton *m_share;
    QString m_unicastHost; // the host typed before Broadcast was checked
};
