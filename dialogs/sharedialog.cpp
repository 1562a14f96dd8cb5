/*
 * Lets the user choose whether traffic is served to TCP clients, sent as UDP datagrams or both,
 * and returns the choice as a ShareTarget; no socket is opened here. Changes to the TCP and UDP
 * boxes and to the two text fields run showChoices(), which enables the fields that apply, shows
 * the network note and decides whether Share can be pressed. Broadcast has no value of its own in
 * the result: it is the limited broadcast address in the host field, which broadcast() puts there
 * and takes out again.
 */
#include "dialogs/sharedialog.h"

#include "widgets/palette.h"
#include "widgets/scaling.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Every host of the local network.
const QString limitedBroadcast = QStringLiteral("255.255.255.255");

// The range fits quint16, so the cast back in target() loses nothing. It leaves out port 0, which
// setValue() would raise to 1.
QSpinBox *portBox(quint16 port, const char *name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 65535);
    box->setValue(port);
    return box;
}

} // namespace

ShareDialog::ShareDialog(const ShareTarget &target, double factor, QWidget *parent)
    : QDialog(parent)
    , m_tcp(new QCheckBox(tr("TCP clients"), this))
    , m_address(new QLineEdit(target.tcpAddress.toString(), this))
    , m_tcpPort(portBox(target.tcpPort, "spinBox_share_tcp_port", this))
    , m_udp(new QCheckBox(tr("UDP"), this))
    , m_host(new QLineEdit(target.udpHost, this))
    , m_udpPort(portBox(target.udpPort, "spinBox_share_udp_port", this))
    , m_broadcast(new QCheckBox(tr("Broadcast"), this))
    , m_note(new QLabel(tr("Other machines on the network can connect."), this))
    , m_share(new QPushButton(tr("Share"), this))
{
    setWindowTitle(tr("Share Traffic"));
    m_tcp->setObjectName(QStringLiteral("checkBox_share_tcp"));
    m_tcp->setChecked(target.tcp);
    m_tcp->setToolTip(tr("Serve each line of the view, ended by CR LF, to any program that connects"));
    m_address->setObjectName(QStringLiteral("lineEdit_share_address"));
    m_address->setMinimumWidth(Scaling::scaled(140, factor));
    m_address->setToolTip(tr("127.0.0.1: this machine only; 0.0.0.0: every interface, open to the network"));
    m_udp->setObjectName(QStringLiteral("checkBox_share_udp"));
    m_udp->setChecked(target.udp);
    m_udp->setToolTip(tr("Send each line of the view as one datagram"));
    m_host->setObjectName(QStringLiteral("lineEdit_share_host"));
    m_host->setPlaceholderText(tr("host or address"));
    m_broadcast->setObjectName(QStringLiteral("checkBox_share_broadcast"));
    m_broadcast->setToolTip(tr("To every machine of the local network (255.255.255.255)"));
    m_note->setObjectName(QStringLiteral("label_share_note"));
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, Palette::AlertRed);
    m_note->setPalette(notePalette);
    // Shown while it applies; its room kept, so the dialog does not jump.
    QSizePolicy notePolicy = m_note->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    m_note->setSizePolicy(notePolicy);
    // Ticked before broadcast() is connected, so the broadcast address is not saved in
    // m_unicastHost as if it were a host to go back to.
    if (target.udpHost == limitedBroadcast) {
        m_broadcast->setChecked(true);
        m_host->setEnabled(false);
    }

    m_share->setObjectName(QStringLiteral("pushButton_share"));
    m_share->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(m_share, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_broadcast, &QCheckBox::toggled, this, &ShareDialog::broadcast);
    // The port boxes need no such connection, as their range admits no value that would bar
    // sharing.
    for (QCheckBox *box : {m_tcp, m_udp})
        connect(box, &QCheckBox::toggled, this, &ShareDialog::showChoices);
    for (QLineEdit *edit : {m_address, m_host})
        connect(edit, &QLineEdit::textChanged, this, &ShareDialog::showChoices);

    auto *grid = new QGridLayout;
    grid->addWidget(m_tcp, 0, 0);
    grid->addWidget(new QLabel(tr("Address:"), this), 0, 1);
    grid->addWidget(m_address, 0, 2);
    grid->addWidget(new QLabel(tr("Port:"), this), 0, 3);
    grid->addWidget(m_tcpPort, 0, 4);
    grid->addWidget(m_udp, 1, 0);
    grid->addWidget(new QLabel(tr("Host:"), this), 1, 1);
    grid->addWidget(m_host, 1, 2);
    grid->addWidget(new QLabel(tr("Port:"), this), 1, 3);
    grid->addWidget(m_udpPort, 1, 4);
    grid->addWidget(m_broadcast, 1, 5);
    grid->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_share);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(Scaling::scaled(8, factor));
    layout->addLayout(grid);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    showChoices();
}

ShareTarget ShareDialog::target() const
{
    ShareTarget target;
    target.tcp = m_tcp->isChecked();
    // With TCP ticked, Share is enabled only for an address that can be read, so the result is not
    // checked again. With TCP off, the text may be unreadable.
    ShareTarget::readAddress(m_address->text().trimmed(), &target.tcpAddress);
    target.tcpPort = quint16(m_tcpPort->value());
    target.udp = m_udp->isChecked();
    target.udpHost = m_host->text().trimmed();
    target.udpPort = quint16(m_udpPort->value());
    return target;
}

// Ticking keeps the typed host and unticking puts it back. The field is enabled or disabled here
// as well, since setText() sends no textChanged when the text stays the same, as when the
// broadcast address had been typed by hand.
void ShareDialog::broadcast(bool on)
{
    if (on)
        m_unicastHost = m_host->text();
    m_host->setText(on ? limitedBroadcast : m_unicastHost);
    m_host->setEnabled(!on && m_udp->isChecked());
}

void ShareDialog::showChoices()
{
    const bool tcp = m_tcp->isChecked();
    const bool udp = m_udp->isChecked();
    QHostAddress address;
    const bool addressOk = ShareTarget::readAddress(m_address->text().trimmed(), &address);
    // The casts give the list a single element type, which pointers to two widget classes would
    // not.
    for (QWidget *field : {static_cast<QWidget *>(m_address), static_cast<QWidget *>(m_tcpPort)})
        field->setEnabled(tcp);
    m_host->setEnabled(udp && !m_broadcast->isChecked());
    m_udpPort->setEnabled(udp);
    m_broadcast->setEnabled(udp);
    m_note->setVisible(tcp && addressOk && !address.isLoopback());
    // A ticked transport must be complete, an unticked one does not count: UDP alone with a host
    // is enough even if the TCP address cannot be read, while both ticked with an empty host is
    // not.
    m_share->setEnabled((tcp || udp) && (!tcp || addressOk) && (!udp || !m_host->text().trimmed().isEmpty()));
}
