/*
 * Builds the help dialog: one rich-text label over a Close button. The text comes from a function
 * private to this file and goes to the label once, in the constructor, so it stays as it is for
 * the dialog's lifetime. Closing only hides the dialog, as no delete-on-close is set, so a caller
 * can keep one instance and show it again, which MainWindow::showHelp does.
 */
#include "gui/helpwindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString helpText()
{
    // Translated in HelpWindow's context, as a free function has no tr of its own. The adjacent
    // literals join into one source string, so changing a single word makes a new translation key
    // and leaves an existing translation unmatched.
    return HelpWindow::tr("<h3>Working on the board</h3>"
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
              "<tr><td>Ctrl+Z&nbsp;&nbsp;</td><td>undo the last board edits</td></tr>"
              "<tr><td>Ctrl+Shift+Z, Ctrl+Y&nbsp;&nbsp;</td><td>redo them</td></tr>"
              "<tr><td>Ctrl+O, Ctrl+S</td><td>load, save a rules file</td></tr>"
              "<tr><td>F5</td><td>rescan the serial ports</td></tr>"
              "<tr><td>Ctrl+Return</td><td>connect or disconnect</td></tr>"
              "<tr><td>Ctrl+U</td><td>survey the input ports' traffic, while connected</td></tr>"
              "<tr><td>Ctrl+C, Ctrl+A</td><td>copy the monitor's selected (or all) lines, select them all</td></tr>"
              "<tr><td>Ctrl+L</td><td>clear the monitor</td></tr>"
              "<tr><td>Ctrl+T</td><td>show or hide the monitor's receive times</td></tr>"
              "<tr><td>Ctrl+F, Ctrl+B</td><td>filter the monitor's lines, show only those with a bad checksum</td></tr>"
              "<tr><td>Ctrl+D</td><td>the monitor's Decoded view: each sentence's newest values, validity, rate and age</td></tr>"
              "<tr><td>Ctrl+R</td><td>record the viewed traffic to a file, or stop recording</td></tr>"
              "<tr><td>Ctrl+I</td><td>the viewed traffic's statistics</td></tr>"
              "<tr><td>F1</td><td>this help</td></tr>"
              "</table>"
              "<p>A * in the title means the board differs from the rules stored in the router (\"Not stored in "
              "the router\": Save Rules in Router keeps them) or from the rules last loaded, saved, downloaded "
              "or stored (\"Not saved\": Save Rules to File keeps them).</p>");
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpDlg"));
    setWindowTitle(tr("KL-9 Help"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(helpText(), this);
    text->setWordWrap(true);
    // Set outright, so that the markup does not hang on QLabel guessing the format from the text.
    text->setTextFormat(Qt::RichText);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected, not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // Runs after the layout is filled, as the hint comes from it. Each dimension takes the larger
    // value: a hint of 400 by 600 gives 520 by 600, while 610 by 500 stays as it is.
    resize(sizeHint().expandedTo(QSize(520, 0)));
}
