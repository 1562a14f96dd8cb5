// The kept settings applied at start and gathered at the end; reading and
// checking them is ToolSettings' part.
#include "gui/mainwindow.h"

#include "widgets/filechooser.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/statusarea.h"

#include <QGuiApplication>
#include <QScreen>

void MainWindow::applySettings(const ToolSettings &settings)
{
    // The window has just listed the ports; a port gone keeps the first.
    const int port = m_comboBoxConnectPort->findData(settings.port);
    if (port >= 0)
        m_comboBoxConnectPort->setCurrentIndex(port);
    FileChooser::setFolder(FileChooser::Kind::Rules, settings.rulesFolder);
    FileChooser::setFolder(FileChooser::Kind::Firmware, settings.firmwareFolder);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (const std::optional<QPoint> at = positionOnScreens(settings.position, size(), screens))
        move(*at);
    if (settings.shortPreset && m_status->bigView())
        slotButSmallStatus();
}

ToolSettings MainWindow::settings() const
{
    ToolSettings settings;
    settings.port = selectedPort();
    settings.shortPreset = !m_status->bigView();
    settings.position = pos();
    settings.rulesFolder = FileChooser::folder(FileChooser::Kind::Rules);
    settings.firmwareFolder = FileChooser::folder(FileChooser::Kind::Firmware);
    return settings;
}
