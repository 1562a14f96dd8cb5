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

// Needs the port rows, the input panels and the central widget in place, as it dereferences them.
// The undo, redo and survey actions that boardMenu() also uses are not made here.
void MainWindow::setUpActions()
{
    // Makes an action owned by the window, with its key and its slot, and returns it so that the
    // menu can show the same object: key and menu entry then share one text and one enabled state.
    const auto action = [this](const QString &text, const QKeySequence &key, void (MainWindow::*slot)()) {
        auto *a = new QAction(text, this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        // A shortcut works only while its action belongs to a widget. The menu is built on first
        // use, so without this the keys would be dead until someone had opened it.
        addAction(a);
        return a;
    };
    m_loadAction = action(tr("Load Rules from File..."), QKeySequence::Open, &MainWindow::slotLoadFromFile);
    m_saveAction = action(tr("Save Rules to File..."), QKeySequence::Save, &MainWindow::slotSaveToFile);
    m_rescanAction = action(tr("Rescan Ports"), QKeySequence(Qt::Key_F5), &MainWindow::slotShortcutRescan);
    // setShortcuts() below replaces the key given here instead of adding to it, which is why
    // Ctrl+Return is listed there again.
    m_connectAction = action(tr("Connect or Disconnect"), QKeySequence(Qt::CTRL | Qt::Key_Return),
                           &MainWindow::slotShortcutConnect);
    // Enter on the keypad is the other Return key.
    m_connectAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_helpAction = action(tr("Help"), QKeySequence::HelpContents, &MainWindow::slotShowHelp);

    // A right press on a port renames it; no menu may open over its editor.
    for (int k = 0; k < Kl9::PortCount; ++k) {
        // Prevent, not Qt::NoContextMenu: the latter hands the event on to the parent widget, and
        // so towards the central widget, whose custom policy below opens the board menu.
        m_outputRows[k].button->setContextMenuPolicy(Qt::PreventContextMenu);
        m_channelRows[k].mainSlot->setContextMenuPolicy(Qt::PreventContextMenu);
        m_channelRows[k].reserveSlot->setContextMenuPolicy(Qt::PreventContextMenu);
        m_inputPorts[k].panel->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    centralWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centralWidget(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The signal gives the position in the central widget's coordinates, while exec() wants
        // screen coordinates. It returns once the menu is closed.
        boardMenu()->exec(centralWidget()->mapToGlobal(at));
    });
}

// Builds the menu on the first call and returns the same one afterwards. The actions it lists must
// exist by that first call, as later ones do not add them again.
QMenu *MainWindow::boardMenu()
{
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(QStringLiteral("menu_board"));
        QMenu *edit = m_contextMenu->addMenu(tr("&Edit"));
        edit->addAction(m_undoAction);
        edit->addAction(m_redoAction);
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_loadAction);
        m_contextMenu->addAction(m_saveAction);
        m_contextMenu->addAction(m_rescanAction);
        m_contextMenu->addAction(m_surveyAction);
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_helpAction);
    }
    m_rescanAction->setEnabled(m_pushButtonRescanPorts->isEnabled());
    return m_contextMenu;
}

// Follows the button: slotConnectEstablish() disables it and returnToIdle() enables it again, so
// F5 does not rebuild the port list under a live connection.
void MainWindow::slotShortcutRescan()
{
    if (m_pushButtonRescanPorts->isEnabled())
        slotRescanPorts();
}

// Clicks the button instead of calling a slot, so the key takes the same path as the mouse. While
// an attempt runs, slotConnectPort() has the button disabled and the key does nothing.
void MainWindow::slotShortcutConnect()
{
    if (m_pushButtonConnect->isEnabled())
        m_pushButtonConnect->click();
}

// One source string for the translators: an edit anywhere in it gives the whole text a new
// translation key.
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

// Builds the dialog on the first call and reuses it later. It is shown without blocking, so the
// board stays usable beside it; raise() and activateWindow() bring forward one that is already
// open but covered.
void MainWindow::slotShowHelp()
{
    if (!m_helpWindow) {
        m_helpWindow = new QDialog(this);
        m_helpWindow->setObjectName(QStringLiteral("HelpDlg"));
        m_helpWindow->setWindowTitle(tr("KL-9 Help"));
        auto *layout = new QVBoxLayout(m_helpWindow);
        auto *text = new QLabel(helpText(), m_helpWindow);
        text->setWordWrap(true);
        text->setTextFormat(Qt::RichText);
        layout->addWidget(text);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_helpWindow);
        connect(buttons, &QDialogButtonBox::rejected, m_helpWindow, &QDialog::close);
        layout->addWidget(buttons);
        // At least 520 wide, with the height left to the hint, since 0 cannot exceed it: 430 by
        // 700 becomes 520 by 700.
        m_helpWindow->resize(m_helpWindow->sizeHint().expandedTo(QSize(520, 0)));
    }
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}
