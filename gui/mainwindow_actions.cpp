// The keyboard shortcuts, the board's context menu and the help window: the
// gestures of the board that no button shows.
#include "gui/mainwindow.h"

#include "widgets/dragframe.h"
#include "widgets/rightclickbutton.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

void MainWindow::setUpActions()
{
    const auto action = [this](const QString &text, const QKeySequence &key, void (MainWindow::*slot)()) {
        auto *a = new QAction(text, this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    loadAction = action(tr("Load Rules from File..."), QKeySequence::Open, &MainWindow::slotLoadFromFile);
    saveAction = action(tr("Save Rules to File..."), QKeySequence::Save, &MainWindow::slotSaveToFile);
    rescanAction = action(tr("Rescan Ports"), QKeySequence(Qt::Key_F5), &MainWindow::slotShortcutRescan);
    connectAction = action(tr("Connect or Disconnect"), QKeySequence(Qt::CTRL | Qt::Key_Return),
                           &MainWindow::slotShortcutConnect);
    // Enter on the keypad is the other Return key.
    connectAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    helpAction = action(tr("Help"), QKeySequence::HelpContents, &MainWindow::slotShowHelp);

    // A right press on a port renames it; no menu may open over its editor.
    for (int k = 0; k < Kl9::PortCount; ++k) {
        outputRows[k].button->setContextMenuPolicy(Qt::PreventContextMenu);
        channelRows[k].mainSlot->setContextMenuPolicy(Qt::PreventContextMenu);
        channelRows[k].reserveSlot->setContextMenuPolicy(Qt::PreventContextMenu);
        inputPorts[k].panel->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    centralWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centralWidget(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        boardMenu()->exec(centralWidget()->mapToGlobal(at));
    });
}

QMenu *MainWindow::boardMenu()
{
    if (!contextMenu) {
        contextMenu = new QMenu(this);
        contextMenu->setObjectName(QStringLiteral("menu_board"));
        QMenu *edit = contextMenu->addMenu(tr("&Edit"));
        edit->addAction(undoAction);
        edit->addAction(redoAction);
        contextMenu->addSeparator();
        contextMenu->addAction(loadAction);
        contextMenu->addAction(saveAction);
        contextMenu->addAction(rescanAction);
        contextMenu->addAction(surveyAction);
        contextMenu->addSeparator();
        contextMenu->addAction(helpAction);
    }
    rescanAction->setEnabled(pushButton_rescan_ports->isEnabled());
    return contextMenu;
}

void MainWindow::slotShortcutRescan()
{
    if (pushButton_rescan_ports->isEnabled())
        slotRescanPorts();
}

void MainWindow::slotShortcutConnect()
{
    if (pushButton_connect->isEnabled())
        pushButton_connect->click();
}

QString MainWindow::helpText()
{
    return tr("<h3>Working on the board</h3>"
              "<ul>"
              "<li><b>Route an input:</b> drag an input port's label from the panel on the right onto a "
              "channel's Main or Reserve slot. Drag it back, or onto another slot, to move it.</li>"
              "<li><b>Empty an output port:</b> <b>&gt;&gt;</b> returns every input of the shown output port "
              "to the panel.</li>"
              "<li><b>Rename a port:</b> right-click an output port's button or an input port's label, type "
              "the name (up to 8 characters) and press Return; Escape keeps the old name.</li>"
              "<li><b>Watch traffic:</b> while connected, click an output port, a channel number or an input "
              "port's label; the monitor below shows what passes.</li>"
              "<li><b>Copy, record or count the traffic:</b> right-click the monitor for its menu.</li>"
              "<li><b>Service functions:</b> hold Control and click the KL-9 logo while connected.</li>"
              "</ul>"
              "<h3>Keys</h3>"
              "<table>"
              "<tr><td>Ctrl+Z, Ctrl+Shift+Z&nbsp;&nbsp;</td><td>undo, redo the last board edits</td></tr>"
              "<tr><td>Ctrl+O, Ctrl+S</td><td>load, save a rules file</td></tr>"
              "<tr><td>F5</td><td>rescan the serial ports</td></tr>"
              "<tr><td>Ctrl+Return</td><td>connect or disconnect</td></tr>"
              "<tr><td>Ctrl+U</td><td>survey the input ports' traffic, while connected</td></tr>"
              "<tr><td>Ctrl+C, Ctrl+A</td><td>copy the monitor's selected (or all) lines, select them all</td></tr>"
              "<tr><td>Ctrl+L</td><td>clear the monitor</td></tr>"
              "<tr><td>Ctrl+T</td><td>show or hide the monitor's receive times</td></tr>"
              "<tr><td>Ctrl+R</td><td>record the viewed traffic to a file, or stop recording</td></tr>"
              "<tr><td>Ctrl+I</td><td>the viewed traffic's statistics</td></tr>"
              "<tr><td>F1</td><td>this help</td></tr>"
              "</table>"
              "<p>A * in the title means the board differs from the rules stored in the router: Save Rules in "
              "Router keeps them.</p>");
}

void MainWindow::slotShowHelp()
{
    if (!helpWindow) {
        helpWindow = new QDialog(this);
        helpWindow->setObjectName(QStringLiteral("HelpDlg"));
        helpWindow->setWindowTitle(tr("KL-9 Help"));
        auto *layout = new QVBoxLayout(helpWindow);
        auto *text = new QLabel(helpText(), helpWindow);
        text->setWordWrap(true);
        text->setTextFormat(Qt::RichText);
        layout->addWidget(text);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, helpWindow);
        connect(buttons, &QDialogButtonBox::rejected, helpWindow, &QDialog::close);
        layout->addWidget(buttons);
        helpWindow->resize(helpWindow->sizeHint().expandedTo(QSize(520, 0)));
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}
