// The input survey on a window connected to the simulator's installation:
// what each input port sent, the silent ones, the view brought back, the
// results as text; the load flag and tool tip on an output port an edit
// overloads, gone with the edit's undo; the seen sentences the filter dialog
// offers; and a connection that ends while the survey runs.
#include "widgets/dragframe.h"
#include "dialogs/filterdialog.h"
#include "linktiming.h"
#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/mainwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/routersession.h"
#include "gui/surveycontroller.h"
#include "modalboxes.h"
#include "sim/simrouter.h"
#include "dialogs/surveydialog.h"
#include "testfiles.h"
#include "windowdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Enough lines in a short time per port for every device to show all it sends.
constexpr int linesPerSecond = 40;
// Twelve ports at 500 ms make about 6 s of viewing, well inside the 40 s the waits allow.
// resultsAsText expects this value as "0.5 s per port", so the two change together.
constexpr int msPerPort = 500;
// Sixteen bytes, which the survey's text prints as four words, last group first and each group
// byte-reversed: the closing 30 30 30 31 comes out as 31303030, the opening 01 23 45 67 as
// 67452301 at the end. resultsAsText holds that form.
const QByteArray chip = QByteArray::fromHex("0123456789abcdef4b4c2d3930303031");

// Gives the first table slot in use that holds the formatter, or -1. The slot number is also the
// bit position in a channel's filterMask, so a caller rules out -1 before shifting by it.
int entryOf(const RouterConfig &config, const QString &formatter)
{
    for (int i = 0; i < Kl9::TableSize; ++i) {
        // A slot counts only while it is in use; text found in a free slot is no match.
        if (config.table.inUse(i) && config.table.entries[i] == formatter)
            return i;
    }
    return -1;
}

} // namespace

// All functions share one window and one simulator, and Qt Test runs them in the order declared.
// The survey made in initTestCase feeds those after it, so a function moved or run without its
// forerunners may start from other rules, another survey or a closed connection.
class tst_Survey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void surveyOfTheInstallation_data();
    void surveyOfTheInstallation();
    void resultsAsText();
    void loadFlagFollowsEdits();
    void filterOffersSeenSentences_data();
    void filterOffersSeenSentences();
    void surveyBelongsToItsRouter_data();
    void surveyBelongsToItsRouter();
    // Stays last: it stops the simulator, and nothing here starts it again.
    void connectionEndsMidSurvey();

private:
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window, name); }
    void showOutputPort(int port);
    // A shortcut pressed on the window, made active first: a closed dialog leaves none active.
    void press(Qt::Key key);
    // Null when the shortcut brought up no visible survey window, so callers check it before use.
    SurveyDialog *openSurvey();
    // A survey of every port at ms per port, its window closed again.
    void runSurvey(int ms);

    // Owns the window, the simulator and the record of message boxes; m_window only points into it
    // and is not deleted by itself.
    SimWindow *m_rig = nullptr;
    MainWindow *m_window = nullptr;
};

// Connects to the simulator and runs the one full survey the next functions read. The survey
// window is left open on purpose: surveyOfTheInstallation reads its table and resultsAsText its
// text. If a check fails here, Qt Test skips the test functions, so they may use the result
// without asking again.
void tst_Survey::initTestCase()
{
    m_rig = new SimWindow;
    QVERIFY(m_rig->isReady());
    m_window = &m_rig->window;
    // The simulator gets its traffic rate and identity before the connection is made. Firmware 4.1
    // and router port 2 come back in the header resultsAsText expects, and port 2 is also what
    // "the same router" means in surveyBelongsToItsRouter.
    m_rig->sim.setTrafficRate(linesPerSecond);
    m_rig->sim.setFirmware({4, 1});
    QVERIFY(m_rig->sim.setChipId(chip));
    m_rig->sim.setRouterPort(2);
    QVERIFY(m_rig->connect());

    // The view to come back to.
    child<QPushButton>("pushButton_channel_0")->click();
    // Waits until the monitor really has view code 0x00, as the check after the survey compares
    // with this same value to show that the view was restored.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->monitor()->viewCode().byte(), uchar(0x00), 3000);

    QVERIFY(!m_window->survey()->lastResult());
    SurveyDialog *dialog = openSurvey();
    QVERIFY(dialog);
    dialog->setMsPerPort(msPerPort);
    namedChild<QPushButton>(dialog, "pushButton_survey_start")->click();
    auto *start = namedChild<QPushButton>(dialog, "pushButton_survey_start");
    // The result must exist and the start button be enabled again before the survey counts as
    // over; the end state is read only then.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->survey()->lastResult() && start->isEnabled(), 40000);
    QCOMPARE(m_window->survey()->lastResult()->end, SurveyResult::End::Complete);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->monitor()->viewCode().byte(), uchar(0x00), 3000);
}

void tst_Survey::runSurvey(int ms)
{
    SurveyDialog *dialog = openSurvey();
    QVERIFY(dialog);
    dialog->setMsPerPort(ms);
    auto *start = namedChild<QPushButton>(dialog, "pushButton_survey_start");
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->survey()->lastResult() && start->isEnabled(), 40000);
    namedChild<QPushButton>(dialog, "pushButton_survey_close")->click();
    // Waits until the controller has let go of its dialog, so that a later openSurvey cannot be
    // handed the one being closed.
    QTRY_VERIFY(!m_window->survey()->dialog());
}

void tst_Survey::cleanupTestCase()
{
    // Takes the window with it, as m_window is a member of the rig. If the rig was never made the
    // pointer is null and the delete does nothing.
    delete m_rig;
}

void tst_Survey::press(Qt::Key key)
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, key, Qt::ControlModifier);
}

SurveyDialog *tst_Survey::openSurvey()
{
    // Ctrl+U has to return with the dialog still open, since the dialog is looked up right after
    // the key press; a dialog run in its own blocking loop would hold the test here.
    press(Qt::Key_U);
    SurveyDialog *dialog = m_window->survey()->dialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The channel widgets edit whichever output port is current, so tests call this before touching a
// channel. The check stops a click without effect from sending edits to another port's rules.
void tst_Survey::showOutputPort(int port)
{
    child<QPushButton>(QString("pushButton_output_port_%1").arg(port))->click();
    QCOMPARE(m_window->board()->currentOutputPort(), uchar(port));
}

void tst_Survey::surveyOfTheInstallation_data()
{
    // Formatters stand in alphabetical order in each row, and the lists are compared element by
    // element, so the survey must report them in that order too.
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("formatters"); // none: silent
    const QStringList gnss{"GGA", "GLL", "RMC", "VTG", "ZDA"};
    QTest::newRow("0 GPS1") << 0 << gnss;
    QTest::newRow("1 GPS2") << 1 << gnss;
    QTest::newRow("2 GYRO") << 2 << QStringList{"HDG", "HDT", "ROT"};
    QTest::newRow("3 ECHO") << 3 << QStringList{"DBT", "DPT", "MTW"};
    QTest::newRow("4 AIS") << 4 << QStringList{"VDM", "VDO"};
    QTest::newRow("5 RADAR") << 5 << QStringList{"TTM"};
    QTest::newRow("6 AUTOPLT") << 6 << QStringList{"RSA"};
    QTest::newRow("7 WIND") << 7 << QStringList{"MWV"};
    QTest::newRow("8 LOG") << 8 << QStringList{"VHW"};
    QTest::newRow("9 without a name: nothing on it") << 9 << QStringList();
    // A name alone does not make a port active: this one has a name in the configuration and still
    // has to be reported as silent.
    QTest::newRow("10 VDR: no instrument") << 10 << QStringList();
    QTest::newRow("11 ECDIS") << 11 << QStringList{"APB", "XTE"};
}

void tst_Survey::surveyOfTheInstallation()
{
    QFETCH(int, port);
    QFETCH(QStringList, formatters);
    const SurveyResult &result = *m_window->survey()->lastResult();
    QCOMPARE(result.ports.size(), 12);
    const SurveyedPort *surveyed = result.port(port);
    QVERIFY(surveyed && surveyed->viewed);
    QCOMPARE(surveyed->name, m_window->board()->config().inputs[port].name);
    // The configuration keeps the speed with the output of the same number, so an input port's
    // speed is looked up there.
    QCOMPARE(surveyed->speed, m_window->board()->config().outputs[port].speed);
    QCOMPARE(surveyed->isSilent(), formatters.isEmpty());
    QStringList seen;
    for (const FormatterRate &rate : result.formatters(port)) {
        seen << rate.formatter;
        QVERIFY(rate.linesPerSecond > 0);
    }
    // Compares the whole list, so a sentence too many fails as well as a missing one; for a silent
    // port both lists are empty.
    QCOMPARE(seen, formatters);
    if (!formatters.isEmpty())
        QVERIFY(surveyed->lineShare() > 0);

    // Row number equals port number in this table. Column 6 reads "silent" exactly for the ports
    // that sent nothing.
    const auto *table = namedChild<QTableWidget>(m_window->survey()->dialog(), "tableWidget_survey_inputs");
    QCOMPARE(table->item(port, 0)->text(), QString::number(port));
    QCOMPARE(table->item(port, 6)->text() == "silent", formatters.isEmpty());
}

void tst_Survey::resultsAsText()
{
    SurveyDialog *dialog = m_window->survey()->dialog();
    const QString text = dialog->text();
    // When, over which port, of which router.
    const QStringList head = text.split('\n').mid(0, 2);
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  Input survey on port ")
                 .match(head[0])
                 .hasMatch(),
             qPrintable(head[0]));
    QVERIFY(head[0].endsWith(QString(" port %1, 0.5 s per port").arg(m_window->session()->portName())));
    QCOMPARE(head[1], QString("Router: firmware 4.1, chip identity 31303030 392d4c4b efcdab89 67452301, router port 2"));
    // Columns are matched with runs of spaces, so their widths may change freely. Port 9 has no
    // name, hence its speed follows the number directly.
    QVERIFY(text.contains(QRegularExpression("\n9 +4800 +0 +0 % +0  silent\n")));
    QVERIFY(text.contains(QRegularExpression("\n10 +VDR +38400 +0 +0 % +0  silent\n")));
    // The load of the output ports, as the board's tool tips give it.
    QVERIFY(text.contains("\nOutput load, from the survey and the rules\n"));
    // The dot does not match a line break, so the AIS share has to stand on the same line as
    // output port 10.
    QVERIFY(text.contains(QRegularExpression("\n10 +VDR +38400 .*channel 4: input 4 AIS, \\d+ bytes/s")));

    namedChild<QPushButton>(dialog, "pushButton_survey_copy")->click();
    QCOMPARE(QApplication::clipboard()->text(), text);

    QTemporaryDir dir;
    QString error;
    QVERIFY(dialog->saveTo(dir.filePath("survey.txt"), &error));
    QFile saved(dir.filePath("survey.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), text);
    // A directory that does not exist must give false and a reason, not a silent loss of the text.
    QVERIFY(!dialog->saveTo(dir.filePath("missing/survey.txt"), &error));
    QVERIFY(!error.isEmpty());
    // A named pipe keeps its place.
    const QString pipe = dir.filePath("pipe.txt");
    QCOMPARE(TestFiles::makeNode(pipe, S_IFIFO), QByteArray());
    // The pipe has to be refused before it is opened for writing: with no reader at the other end,
    // such an open would normally block and hang the test.
    QVERIFY(!dialog->saveTo(pipe, &error));
    QCOMPARE(error, QString("not a regular file; choose a regular file"));
    // Still a pipe afterwards, so saving did not put a regular file in its place.
    QCOMPARE(TestFiles::type(pipe), mode_t(S_IFIFO));

    // Closed and opened again, it shows the last survey.
    namedChild<QPushButton>(dialog, "pushButton_survey_close")->click();
    QTRY_VERIFY(!m_window->survey()->dialog());
    // The old dialog is gone by now and its pointer must not be used. The new one can show the
    // same text only from the result the controller kept.
    dialog = openSurvey();
    QVERIFY(dialog);
    QCOMPARE(dialog->text(), text);
    namedChild<QPushButton>(dialog, "pushButton_survey_close")->click();
    QTRY_VERIFY(!m_window->survey()->dialog());
}

// Routing the AIS input to the spare 4800-baud output port 9 overloads it:
// the port's button gets the flag and the breakdown in its tool tip; the
// undo takes both away again.
void tst_Survey::loadFlagFollowsEdits()
{
    // Makes output port 9 current first, so that the drop on channel 0 below lands in
    // outputs[9].rules[0].
    showOutputPort(9);
    auto *flag = child<QWidget>("loadMark_output_port_9");
    auto *button = child<QPushButton>("pushButton_output_port_9");
    const QString plain = button->toolTip();
    // isHidden asks about the flag's own state, whereas isVisible would also depend on its parents
    // being shown.
    QVERIFY(flag->isHidden());
    QVERIFY(!plain.contains("Load"));

    auto *target = child<DragFrame>("frame_channel_0_main");
    auto *source = child<DragFrame>("frame_input_port_4");
    // Plays the drag by its signals, without a mouse: the press names the source, then the target
    // is entered and dropped on. The drop writes input 4 into the rule.
    emit source->signalPressEvent(source);
    emit target->signalEnterEvent(target);
    emit target->signalDropEvent(target);
    QCOMPARE(m_window->board()->config().outputs[9].rules[0].mainInput, uchar(4));
    QVERIFY(!flag->isHidden());
    const QStringList tip = button->toolTip().split('\n');
    // The old tool tip, the load line and one line for the single channel that feeds the port.
    QCOMPARE(tip.size(), 3);
    QCOMPARE(tip[0], plain);
    // 480 bytes/s is 4800 baud at ten bits a byte: a start bit, eight data bits and a stop bit.
    QVERIFY2(QRegularExpression("^Load: \\d+ bytes/s of 480 bytes/s \\(\\d+ %\\), overloaded$").match(tip[1]).hasMatch(),
             qPrintable(tip[1]));
    QVERIFY2(QRegularExpression("^channel 0: input 4 AIS, \\d+ bytes/s$").match(tip[2]).hasMatch(), qPrintable(tip[2]));

    // One Ctrl+Z must empty the whole rule, so the drop has to count as a single step in the
    // history.
    press(Qt::Key_Z);
    QVERIFY(m_window->board()->config().outputs[9].rules[0].isEmpty());
    QVERIFY(flag->isHidden());
    QCOMPARE(button->toolTip(), plain);
}

void tst_Survey::filterOffersSeenSentences_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("listed"); // offered, already on the list
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    // The autopilot's rudder angle is in no table yet; the filter is switched on first.
    QTest::newRow("autopilot on the conning display: RSA added to the table")
        << 3 << 5 << QStringList{"RSA"} << QStringList() << "RSA" << "Filter - output 3 CONNING, channel 5"
        << "Right-click the list to pick a sentence the input survey saw on input port 6 AUTOPLT.";
    // GGA, RMC and ZDA are already on the list and are expected as disabled entries; GLL, like
    // VTG, can still be picked.
    QTest::newRow("GPS1 on the DSC's white list: GLL listed")
        << 0 << 0 << QStringList{"GGA", "GLL", "RMC", "VTG", "ZDA"} << QStringList{"GGA", "RMC", "ZDA"} << "GLL"
        << "Filter - output 0 DSC, channel 0"
        << "Right-click the list to pick a sentence the input survey saw on input port 0 GPS1.";
}

void tst_Survey::filterOffersSeenSentences()
{
    QFETCH(int, port);
    QFETCH(int, channel);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, listed);
    QFETCH(QString, pick);
    showOutputPort(port);
    auto *filter = child<QCheckBox>(QString("checkBox_channel_%1_filter").arg(channel));
    if (!filter->isChecked())
        filter->click();
    // Read before the dialog opens, because the pick may itself add the sentence to the table; the
    // tableChanged check below relies on the earlier state.
    const bool inTable = entryOf(m_window->board()->config(), pick) >= 0;

    QStringList shown;
    QStringList checked;
    bool changed = false;
    QString title;
    QString hint;
    // Set up ahead of the click that opens the dialog. The callback fills the locals by reference
    // and closes the dialog with OK, and the click must not return before that, as the results are
    // compared straight after it.
    onNextDialog<FilterDialog>([&](FilterDialog *dialog) {
        title = dialog->windowTitle();
        const auto *said = dialog->findChild<QLabel *>("label_seen_hint");
        if (said && said->isVisible())
            hint = said->text();
        QMenu *menu = dialog->seenMenu();
        QAction *picked = nullptr;
        for (QAction *action : menu->actions()) {
            // Menu entries without data stand for no sentence and are left out of the comparison.
            if (!action->data().isValid())
                continue;
            shown << action->data().toString();
            if (!action->isEnabled())
                checked << action->data().toString();
            if (action->data().toString() == pick)
                picked = action;
        }
        // With no matching entry nothing is triggered, and a disabled one would ignore the
        // trigger; either way the filter bit checked at the end would tell.
        if (picked)
            picked->trigger();
        changed = dialog->tableChanged();
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
    });
    child<QPushButton>(QString("pushButton_channel_%1_filter_set").arg(channel))->click();

    QCOMPARE(shown, offered);
    QCOMPARE(checked, listed);
    QTEST(title, "title");
    QTEST(hint, "hint");
    QCOMPARE(changed, !inTable);
    const int entry = entryOf(m_window->board()->config(), pick);
    QVERIFY(entry >= 0);
    // The shift binds tighter than the mask: for entry 3 a mask of 8 gives 8 >> 3 = 1, and & 1
    // keeps that bit. The check above matters, as shifting by -1 is undefined.
    QVERIFY(m_window->board()->config().outputs[port].rules[channel].filterMask >> entry & 1u);
}

// Connected again, the same chip on the same router port keeps its survey;
// another chip or router port clears it, its load marks and tool tips too.
void tst_Survey::surveyBelongsToItsRouter_data()
{
    QTest::addColumn<QByteArray>("otherChip"); // empty: the same
    QTest::addColumn<int>("routerPort");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the same router: kept") << QByteArray() << 2 << true;
    QTest::newRow("another chip: cleared") << QByteArray::fromHex("ffeeddccbbaa99887766554433221100") << 2 << false;
    QTest::newRow("another router port: cleared") << QByteArray() << 7 << false;
}

void tst_Survey::surveyBelongsToItsRouter()
{
    QFETCH(QByteArray, otherChip);
    QFETCH(int, routerPort);
    QFETCH(bool, kept);
    // A row that cleared the survey leaves none for the next. The third row therefore runs a quick
    // one of about 2.4 s, made with the chip set in the second row, so that only the router port
    // differs when it connects again.
    if (!m_window->survey()->lastResult())
        runSurvey(200);
    auto *button = child<QPushButton>("pushButton_output_port_0");
    QVERIFY(button->toolTip().contains("\nLoad: "));

    // The earlier functions' edits would make Connect ask about them.
    m_window->history()->setSavedRules(m_window->board()->config());
    m_window->session()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->session()->isOpen(), 5000);
    // Closing alone keeps the survey and its load lines; whether they go is decided on the next
    // connection, when the router is known.
    QVERIFY(button->toolTip().contains("\nLoad: "));
    if (!otherChip.isEmpty())
        QVERIFY(m_rig->sim.setChipId(otherChip));
    m_rig->sim.setRouterPort(routerPort);
    pressConnectTo(m_window, m_rig->sim);
    // Whether the survey is kept depends on the chip and the router port, so the checks wait until
    // the identity has been read in full.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->session()->identity().isComplete(), 8000);
    QCOMPARE(m_window->survey()->lastResult() != nullptr, kept);
    QCOMPARE(button->toolTip().contains("\nLoad: "), kept);
}

// The adapter is pulled while the survey runs: it stops, the teardown
// closes its window, and the user reads how far it got.
void tst_Survey::connectionEndsMidSurvey()
{
    // Applies to the link in use, so it needs the open session the previous function left. The
    // short times let the loss of the adapter be noticed within the waits below.
    m_window->session()->link()->setTiming(shortLinkTiming());
    SurveyDialog *dialog = openSurvey();
    QVERIFY(dialog);
    dialog->setMsPerPort(300);
    namedChild<QPushButton>(dialog, "pushButton_survey_start")->click();
    auto *progress = namedChild<QProgressBar>(dialog, "progressBar_survey");
    // Lets at least two ports finish, which the last check counts on. At 300 ms a port the full
    // survey takes about 3.6 s, so there is time to stop it midway.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 2, 5000);
    // Boxes from earlier functions stay in the record; the search starts behind them so that none
    // is taken for this one.
    const int before = m_rig->boxes.seen.size();
    m_rig->sim.stop();

    QTRY_VERIFY_WITH_TIMEOUT(!m_window->session()->isConnected(), 8000);
    QVERIFY(!m_window->survey()->dialog());
    // Beside the teardown's own word, in either order.
    const auto surveyBox = [&]() -> const SeenBox * {
        // Searches anew at each call instead of keeping the pointer, since another box added to
        // the list could move its elements.
        for (int i = before; i < m_rig->boxes.seen.size(); ++i) {
            if (m_rig->boxes.seen[i].title == "Input Survey")
                return &m_rig->boxes.seen[i];
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(surveyBox(), 5000);
    QCOMPARE(surveyBox()->text, QString("The connection ended during the input survey."));
    QVERIFY2(QRegularExpression("^Stopped after \\d+ of 12 input ports: the connection ended\\.$")
                 .match(surveyBox()->informativeText)
                 .hasMatch(),
             qPrintable(surveyBox()->informativeText));
    // The broken-off survey is still kept as the last result, with the ports it reached and the
    // reason it ended.
    QCOMPARE(m_window->survey()->lastResult()->end, SurveyResult::End::LinkEnded);
    QVERIFY(m_window->survey()->lastResult()->ports.size() >= 2);
}

// Creates the QApplication before the test object runs, which the window made in initTestCase
// needs. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(tst_Survey)
#include "tst_survey.moc"
