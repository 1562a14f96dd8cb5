#include "windowdriver.h"

#include "mainwindow.h"
#include "simrouter.h"

#include <QComboBox>
#include <QPushButton>

void pressConnectTo(MainWindow *window, const SimRouter &sim)
{
    namedChild<QPushButton>(window, QStringLiteral("pushButton_rescan_ports"))->click();
    namedChild<QComboBox>(window, QStringLiteral("comboBox_connect_port"))->setCurrentText(sim.linkName());
    namedChild<QPushButton>(window, QStringLiteral("pushButton_connect"))->click();
}
