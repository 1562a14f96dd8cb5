// The monitor's tools on a window connected to the simulator: the view's
// statistics, recording every line to a traffic log (and what stops it),
// copying with and without receive times, the lines' filter, and a flood
// kept bounded.
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "widgets/dragframe.h"
#include "widgets/filechooser.h"
#include "gui/mainwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "dialogs/recorddialog.h"
#include "dialogs/sharedialog.h"
#include "dialogs/trafficstatsdialog.h"
#include "windowdriver.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

namespace {

// Markup, control characters and a NUL: taken as they come.
QString oddLine()
{
    // The NUL stands before the closing *00, so a step that took the text for a C string would
    // lose the end of the line.
    return QStringLiteral("$GPTXT,<b>bold</b>\x01\x1b[0m") + QChar(0) + QStringLiteral("*00");
}

// A file that cannot be opened gives the same empty array as an empty one, so a caller has to
// check that there is content, as recordKey() does with its line count.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test function and each data row gets its own window and simulator from init(). Some tests
// take the simulator's own traffic through viewInputPort0() and viewChannel0(). Others emit the
// link's signals themselves, which makes the lines and their number exact. Those signals carry a
// view code: here 0x20 is output port 2, channel 0, 0x01 is output port 0, channel 1, and 0xFF is
// no view.
class tst_MonitorTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statistics_data();
    void statistics();
    void recordingFile();
    void recordKey();
    void unwritableRecording_data();
    void unwritableRecording();
    void copy_data();
    void copy();
    void filter_data();
    void filter();
    void floodKeepsRecorderBounded();
    void shareTraffic();
    void shareDialog_data();
    void shareDialog();

private:
    // The text must match in full, with the mnemonic's ampersand and the dots, as in "S&hare
    // Traffic...". A text that no action of the window carries ends the program, so callers use
    // the result without a null check.
    QAction *menuAction(const QString &text) const;
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window, name); }
    void viewInputPort0();
    void viewChannel0();
    // What the router sends, as the link engine reports it.
    NmeaSerialPort *link() const { return m_window->session()->link(); }

    // Owns the simulator and the window. The two pointers below point into it and hold from init()
    // to cleanup().
    SimWindow *m_rig = nullptr;
    SimRouter *m_sim = nullptr;
    MainWindow *m_window = nullptr;
};

void tst_MonitorTools::init()
{
    m_rig = new SimWindow;
    QVERIFY(m_rig->isReady());
    m_sim = &m_rig->sim;
    m_window = &m_rig->window;
    QVERIFY(m_rig->connect());
    // The keys reach the window once the download's box has gone.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// Deleting the rig takes the simulator and the window with it; m_sim and m_window must not be used
// again before the next init().
void tst_MonitorTools::cleanup()
{
    delete m_rig;
}

QAction *tst_MonitorTools::menuAction(const QString &text) const
{
    for (QAction *a : m_window->actions()) {
        if (a->text() == text)
            return a;
    }
    qFatal("no action %s", qPrintable(text));
}

// The GPS on input 0, unfiltered: an output port without routes shows it
// from its home.
void tst_MonitorTools::viewInputPort0()
{
    // The view is set in two steps: the output port is selected first, then the frame's release is
    // signalled.
    child<QPushButton>("pushButton_output_port_9")->click();
    auto *home = child<DragFrame>("frame_input_port_0");
    // The signal is emitted directly in place of a mouse drag, with the frame as both its sender
    // and its argument.
    emit home->signalReleaseEvent(home);
    // A failure here returns from this helper only: the test is marked failed, but its function
    // runs on.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->monitor()->viewCode().byte(), uchar(0xF0), 3000);
}

void tst_MonitorTools::viewChannel0()
{
    // Code 0x00 is output port 0, channel 0, the view that recordings name output0-channel0.
    child<QPushButton>("pushButton_channel_0")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->monitor()->viewCode().byte(), uchar(0x00), 3000);
}

void tst_MonitorTools::statistics_data()
{
    // Only the two extremes fit the test's check: at 100 the bad count of a row must equal its
    // line count, and for any other share the test expects 0.
    QTest::addColumn<int>("badPercent");
    QTest::newRow("clean") << 0;
    QTest::newRow("every checksum bad") << 100;
}

// The GPS sends its five sentences in turn at the simulator's rate; the
// window counts them by formatter, with their rates and bad checksums.
void tst_MonitorTools::statistics()
{
    QFETCH(int, badPercent);
    // With ten bits to a byte, 4800 baud carries 480 bytes a second. Five lines of 80 bytes are
    // 400, so the line speed does not hold the rate down.
    const int rate = 5; // lines per second, well within 4800 baud
    // Rate and share are set before the input is viewed, so that the lines counted below come with
    // them.
    m_sim->setTrafficRate(rate);
    m_sim->setBadChecksumShare(badPercent);
    // The dialog is opened before the view is chosen, so the title checked below also shows that
    // an open dialog follows a change of view.
    QTest::keyClick(m_window, Qt::Key_I, Qt::ControlModifier);
    TrafficStatsDialog *dialog = m_window->monitorTools()->statisticsDialog();
    QVERIFY(dialog && dialog->isVisible());
    viewInputPort0();
    QCOMPARE(dialog->windowTitle(), QString("Traffic Statistics - INPUT PORT 0"));

    auto *table = dialog->findChild<QTableWidget *>("traffic_stats");
    // Columns 0 and 1 join to the sentence's address, such as GP and GGA. Column 2 is the number
    // of lines, 3 the lines per second, 4 the bytes per second and 5 the bad checksums.
    const auto column = [table](int row, int c) { return table->item(row, c)->text(); };
    // The table is refreshed on every call, so each poll of the wait below sums current line
    // counts, not those of the dialog's last update.
    const auto counted = [&] {
        dialog->refresh();
        int lines = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            lines += column(row, 2).toInt();
        return lines;
    };
    // At five lines a second, 20 lines take about 4 s and bring each of the five sentences several
    // times, so every row has a rate to check.
    QTRY_VERIFY_WITH_TIMEOUT(counted() >= 20, 15000);

    QStringList kinds;
    double perSecond = 0;
    // No events are processed inside this loop, so all rows come from the same refresh and their
    // counts and rates belong together.
    for (int row = 0; row < table->rowCount(); ++row) {
        kinds << column(row, 0) + column(row, 1);
        perSecond += column(row, 3).toDouble();
        QCOMPARE(column(row, 5), badPercent == 100 ? column(row, 2) : QString("0"));
        // Each line carries some 40 to 80 bytes with its CR LF.
        const double bytesPerLine = column(row, 4).toDouble() / column(row, 3).toDouble();
        QVERIFY2(bytesPerLine > 30 && bytesPerLine < 90, qPrintable(column(row, 4)));
    }
    // The order counts too: the rows must stand sorted by talker and formatter.
    QCOMPARE(kinds, (QStringList{"GPGGA", "GPGLL", "GPRMC", "GPVTG", "GPZDA"}));
    // The rows' rates add up to the rate of the whole view. With 5 lines a second set, a sum
    // between 2.5 and 7.5 passes, which leaves room for a short measuring time.
    QVERIFY2(perSecond > rate * 0.5 && perSecond < rate * 1.5, qPrintable(QString::number(perSecond)));

    // The reset must empty the table at once. The rows then have to return without a call of
    // refresh(), which shows that the dialog updates itself.
    dialog->findChild<QPushButton *>("pushButton_reset")->click();
    QCOMPARE(table->rowCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 5000);
    // A new view counts anew, under its own name.
    emit link()->signalKRPortView(0x01);
    // Compared without waiting: the old view's rows must be gone when the signal returns, before a
    // line of the new view can be counted.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(dialog->windowTitle(), QString("Traffic Statistics - OUTPUT PORT 0 - CHANNEL 1"));
}

// Every line of the view lands in the file as a traffic-log line, also
// while the monitor is paused; the status area counts them; the recording
// ends with the connection.
void tst_MonitorTools::recordingFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("traffic.log");
    viewChannel0();
    m_window->monitorTools()->recordTo(fileName);
    QVERIFY(m_window->monitorTools()->recorder().isRecording());
    auto *label = child<QLabel>("label_recording");
    QTRY_VERIFY_WITH_TIMEOUT(m_window->monitorTools()->recorder().lines() >= 5, 5000);
    child<QPushButton>("pushButton_play")->click();
    QVERIFY(!m_window->monitor()->isPlaying());
    // Read after the pause has taken effect, so the five further lines waited for below can only
    // have been recorded while the monitor stood still.
    const quint64 beforePause = m_window->monitorTools()->recorder().lines();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->monitorTools()->recorder().lines() >= beforePause + 5, 5000);

    // Nothing viewed: nothing more is taken, and the count settles.
    emit link()->signalKRPortView(0xFF);
    const quint64 recorded = m_window->monitorTools()->recorder().lines();
    // The recorder's count is final here, but the label may follow later, so only the label is
    // waited for.
    QTRY_COMPARE(label->text(), QString("REC %1").arg(recorded));
    QVERIFY(label->toolTip().contains(fileName));

    child<QPushButton>("pushButton_connect")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->session()->isConnected(), 5000);
    QVERIFY(!m_window->monitorTools()->recorder().isRecording());
    QCOMPARE(label->text(), QString());

    // Read only once the recording has ended, so the file must hold exactly the number of lines
    // counted before.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends with a line feed. Without skipping empty parts, the split would give one line
    // more than was recorded.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(quint64(lines.size()), recorded);
    // Three fields parted by single spaces: time, source and sentence, as in
    // "2026-12-29T21:05:01.123Z output0-channel0 $GPZDA,...". The sentence may itself hold spaces,
    // so it takes the rest of the line.
    const QRegularExpression shape("^(\\S+) (\\S+) ([$!].*)$");
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QDateTime at = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
        // Qt reads a time without a zone as local time, so the Z is what makes the time spec UTC.
        QVERIFY2(at.isValid() && at.timeSpec() == Qt::UTC && match.captured(1).endsWith('Z'), qPrintable(line));
        // Ten minutes allow for a slow run, yet local time written with a Z would be caught
        // wherever the zone is an hour or more from UTC.
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 600);
        QCOMPARE(match.captured(2), QString("output0-channel0"));
        QVERIFY2(checkCrs(match.captured(3)), qPrintable(line));
    }
}

// Ctrl+R opens the dialog, whose Browse... asks for a log to add to, with
// no replace question; the lines' form and a new file at a size chosen
// there, it records into files named after their start, the status naming
// the current one; Ctrl+R again stops.
void tst_MonitorTools::recordKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("traffic.log");
    QList<FileChooser::Question> asked;
    // The answer replaces the file chooser's dialog, which would otherwise wait for a user, and
    // keeps each question for the checks below.
    FileChooser::setAnswer([&](const FileChooser::Question &question) {
        asked.append(question);
        return path;
    });
    viewChannel0();
    QTest::keyClick(m_window, Qt::Key_R, Qt::ControlModifier);
    RecordDialog *dialog = m_window->monitorTools()->recordDialog();
    QVERIFY(dialog && dialog->isVisible());
    // Opening the dialog must not start anything; the recording begins with its Record button.
    QVERIFY(!m_window->monitorTools()->recorder().isRecording());
    auto *file = dialog->findChild<QLineEdit *>("lineEdit_record_file");
    QVERIFY2(QFileInfo(file->text()).fileName().startsWith("kl9-output0-channel0-"), qPrintable(file->text()));
    dialog->findChild<QPushButton *>("pushButton_record_browse")->click();
    // The answer refers to this function's local variables, so it is taken away as soon as
    // Browse... has used it.
    FileChooser::setAnswer({});
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, FileChooser::Kind::Traffic);
    QVERIFY(asked.first().save && asked.first().appends);
    QCOMPARE(file->text(), path);
    auto *form = dialog->findChild<QComboBox *>("comboBox_record_form");
    form->setCurrentIndex(form->findText("NMEA 4 tag blocks"));
    auto *rotation = dialog->findChild<QComboBox *>("comboBox_record_rotation");
    auto *megabytes = dialog->findChild<QSpinBox *>("spinBox_record_megabytes");
    // The size can be set only while the rotation goes by size.
    QVERIFY(!megabytes->isEnabled());
    rotation->setCurrentIndex(rotation->findText("At a size of"));
    QVERIFY(megabytes->isEnabled());
    // One megabyte is 1024 * 1024 bytes here, as checked when the dialog opens again. The few
    // lines recorded below stay far under it, so a single file is enough to read back.
    megabytes->setValue(1);
    dialog->findChild<QPushButton *>("pushButton_record")->click();
    // The keys reach the window once the dialog has gone.
    QTRY_VERIFY(!m_window->monitorTools()->recordDialog());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    QVERIFY(m_window->monitorTools()->recorder().isRecording());
    const QString current = m_window->monitorTools()->recorder().fileName();
    // The start time goes between the name and its suffix: traffic.log becomes, for instance,
    // traffic-20261229T210501Z.log.
    QVERIFY2(QRegularExpression("/traffic-\\d{8}T\\d{6}Z\\.log$").match(current).hasMatch(), qPrintable(current));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->monitorTools()->recorder().lines() >= 2, 5000);
    QTRY_VERIFY(child<QLabel>("label_recording")->toolTip().contains(current));
    QTest::keyClick(m_window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!m_window->monitorTools()->recorder().isRecording());
    // With a new file at a size, the chosen name is only a pattern; no file of that very name may
    // appear.
    QVERIFY(!QFileInfo::exists(path));
    const QStringList lines = QString::fromUtf8(fileBytes(current)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    for (const QString &line : lines)
        QVERIFY2(line.startsWith("\\s:output0-channel0,c:"), qPrintable(line));

    // The dialog offers the last choices again.
    QTest::keyClick(m_window, Qt::Key_R, Qt::ControlModifier);
    dialog = m_window->monitorTools()->recordDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->options().form, TrafficLog::Form::TagBlock);
    QCOMPARE(dialog->options().maxBytes, qint64(1024 * 1024));
    // Cancel must leave the recorder stopped although the dialog holds complete choices from the
    // last time.
    dialog->findChild<QPushButton *>("pushButton_cancel")->click();
    QVERIFY(!m_window->monitorTools()->recorder().isRecording());
}

void tst_MonitorTools::unwritableRecording_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("removed"); // the file, once lines are in it
    QTest::addColumn<QString>("message");
    // Permissions do not stop root: a folder that is a regular file does.
    QTest::newRow("read-only folder") << (geteuid() == 0 ? "file/traffic.log" : "readonly/traffic.log") << false
                                      << "Cannot record to";
    QTest::newRow("folder that is a file") << "file/traffic.log" << false << "Cannot record to";
    // /dev/full can be opened, but each write to it fails for lack of space. The recording
    // therefore starts and then stops with no line written, unlike the rows above, where it cannot
    // start.
    QTest::newRow("disk full") << "/dev/full" << false
                               << "stopped after 0 lines: No space left on device. Free some space";
    // How many lines came before the removal varies, so the expected text begins after the number.
    QTest::newRow("file removed") << "traffic.log" << true << "lines: the file was removed";
}

void tst_MonitorTools::unwritableRecording()
{
    QFETCH(QString, place);
    QFETCH(bool, removed);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Both obstacles are made for every row; the row's place decides which one is met, if any.
    QVERIFY(QDir(dir.path()).mkdir("readonly"));
    QVERIFY(QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
    QFile regular(dir.filePath("file"));
    QVERIFY(regular.open(QIODevice::WriteOnly));
    regular.close();
    // An absolute place such as /dev/full is taken as it is; the others lie in the temporary
    // folder.
    const QString fileName = place.startsWith('/') ? place : dir.filePath(place);

    viewChannel0();
    m_window->monitorTools()->recordTo(fileName);
    // On Unix an open file can still be written after its name is gone, so no write fails here:
    // the recorder has to notice the removal by itself.
    if (removed) {
        QTRY_VERIFY_WITH_TIMEOUT(m_window->monitorTools()->recorder().lines() > 0, 5000);
        QVERIFY(QFile::remove(fileName));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->boxes.lastText().contains(message), 5000);
    // Two rows expect the same words, so the file name, which lies in this row's own temporary
    // folder, ties the message to this recording.
    QVERIFY2(m_rig->boxes.lastText().contains(fileName), qPrintable(m_rig->boxes.lastText()));
    QCOMPARE(m_rig->boxes.seen.last().title, QString("Record to File"));
    QVERIFY(!m_window->monitorTools()->recorder().isRecording());
    QCOMPARE(child<QLabel>("label_recording")->text(), QString());

    // The link and the monitor go on.
    m_window->monitor()->clear();
    // The monitor was just cleared, so these three lines must have come after the recording
    // failed.
    QTRY_VERIFY_WITH_TIMEOUT(monitorLines(m_window).size() >= 3, 5000);
    QVERIFY(m_window->session()->isConnected());
    // The folder becomes writable again before the temporary folder is removed at the end of the
    // function.
    QVERIFY(QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_MonitorTools::copy_data()
{
    QTest::addColumn<bool>("timestamps");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<int>("copyTimes"); // the menu's choice: -1 as shown, 0 without, 1 with
    // The index is the row in the monitor's list: 0 is the caption the view starts with, 1 to 3
    // are the lines in the order the test sends them.
    const QStringList all{"---- OUTPUT PORT 2 - CHANNEL 0 ----", "$HEHDT,274.1,T*2B", oddLine(),
                          "$SDDBT,10.2,f,3.1,M*3B"};
    QTest::newRow("all shown") << false << QList<int>() << all << -1;
    QTest::newRow("selected") << false << QList<int>{1, 2} << QStringList(all.mid(1, 2)) << -1;
    QTest::newRow("all shown, with times") << true << QList<int>() << all << -1;
    // Selected from the bottom up, but copied in the list's order: row 1 before row 3.
    QTest::newRow("selected, with times") << true << QList<int>{3, 1} << QStringList{all[1], all[3]} << -1;
    QTest::newRow("times shown, copied without") << true << QList<int>() << all << 0;
    QTest::newRow("times not shown, copied with") << false << QList<int>{1} << QStringList{all[1]} << 1;
}

void tst_MonitorTools::copy()
{
    QFETCH(bool, timestamps);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, copied);
    QFETCH(int, copyTimes);
    emit link()->signalKRPortView(0x20);
    // The lines arrive with their CR LF, while the expected texts have none: the monitor must drop
    // it before showing and copying.
    emit link()->signalNMEA_receive("$HEHDT,274.1,T*2B\r\n");
    emit link()->signalNMEA_receive(oddLine() + "\r\n");
    emit link()->signalNMEA_receive("$SDDBT,10.2,f,3.1,M*3B\r\n");
    monitorLines(m_window);
    auto *list = child<QListWidget>("listWidget");
    // The rows are selected before the times are switched on, so the selection has to survive that
    // change.
    for (int row : selected)
        list->item(row)->setSelected(true);
    if (timestamps)
        QTest::keyClick(m_window, Qt::Key_T, Qt::ControlModifier);
    // At -1 the menu's choice is left alone and the copy follows what the view shows; 0 and 1 must
    // win over the view.
    if (copyTimes >= 0)
        menuAction("Copy &with Timestamps")->setChecked(copyTimes);
    // Emptied first, so that the text of an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);

    QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.takeLast(), QString()); // every line ends
    const QRegularExpression anyTime("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
    // This check matters most where no times are expected: a single line that begins with one
    // fails it. Where times are expected, one is enough here, and the loop below asks for them on
    // every line, the caption included.
    QCOMPARE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return anyTime.match(line).hasMatch(); }),
             copyTimes < 0 ? timestamps : copyTimes == 1);
    if (copyTimes < 0 ? timestamps : copyTimes == 1) {
        const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
        for (QString &line : lines) {
            const QRegularExpressionMatch match = time.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // Removes the time and its space, 13 characters as in "21:05:01.123 ", so that the
            // rest can be compared with the same texts as in the rows without times.
            line.remove(0, match.capturedLength());
        }
    }
    QCOMPARE(lines, copied);
}

void tst_MonitorTools::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("badOnly");
    QTest::addColumn<bool>("afterLines"); // set on the lines shown, or before they came
    QTest::addColumn<QStringList>("shown");
    const QString caption = "---- OUTPUT PORT 2 - CHANNEL 0 ----";
    // A checksum is the XOR of the characters between $ and *. For HEHDT,274.1,T that gives 2F, so
    // hdt is good, and dbt is good as well. Both lines ending in *00 are bad.
    const QString hdt = "$HEHDT,274.1,T*2F", dbt = "$SDDBT,10.2,f,3.1,M*5F", badHdt = "$HEHDT,274.2,T*00",
                  badTxt = "$GPTXT,01,01,02,HDT 274 on*00";
    QTest::newRow("none") << "" << false << false << QStringList{caption, hdt, dbt, badHdt, badTxt};
    // badTxt has HDT in its text and must still be left out: a filter that is a formatter is
    // compared with the address of the sentence, not with its fields.
    QTest::newRow("formatter") << "HDT" << false << false << QStringList{caption, hdt, badHdt};
    QTest::newRow("formatter, on the lines shown") << "HDT" << false << true << QStringList{caption, hdt, badHdt};
    // The formatter alone would match, but the talker is HE, not GP, so only the caption remains.
    QTest::newRow("address of another talker") << "GPHDT" << false << true << QStringList{caption};
    // 274 is looked for in the whole line, so it also finds the text sentence that has it in its
    // last field.
    QTest::newRow("text") << "274" << false << false << QStringList{caption, hdt, badHdt, badTxt};
    QTest::newRow("bad checksums only") << "" << true << false << QStringList{caption, badHdt, badTxt};
    QTest::newRow("bad checksums only, on the lines shown") << "" << true << true << QStringList{caption, badHdt, badTxt};
    // Both conditions must hold: badHdt is bad but comes from talker HE, so it is left out.
    QTest::newRow("bad checksums of a talker") << "GP" << true << false << QStringList{caption, badTxt};
}

// The quick filter and Ctrl+B choose the lines shown, and so copied; the
// view's caption stays.
void tst_MonitorTools::filter()
{
    QFETCH(QString, text);
    QFETCH(bool, badOnly);
    QFETCH(bool, afterLines);
    QFETCH(QStringList, shown);
    // Ctrl+F puts the focus in the filter field and the text is typed into whatever has the focus,
    // so the order of these two steps matters. The field's content is checked later to show that
    // the text arrived there.
    const auto choose = [&] {
        if (badOnly)
            QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    // Chosen now, the filter has to work on each line as it comes; chosen after the lines, it has
    // to be applied to rows already in the list.
    if (!afterLines)
        choose();
    emit link()->signalKRPortView(0x20);
    for (const char *line : {"$HEHDT,274.1,T*2F", "$SDDBT,10.2,f,3.1,M*5F", "$HEHDT,274.2,T*00",
                             "$GPTXT,01,01,02,HDT 274 on*00"})
        emit link()->signalNMEA_receive(QString::fromLatin1(line) + "\r\n");
    monitorLines(m_window);
    if (afterLines)
        choose();
    QCOMPARE(child<QLineEdit>("lineEdit_filter")->text(), text);
    auto *list = child<QListWidget>("listWidget");
    QStringList visible;
    // The filter hides rows and does not remove them, so the list's count includes lines that are
    // not shown.
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row))
            visible << list->item(row)->text();
    }
    QCOMPARE(visible, shown);
    QApplication::clipboard()->clear();
    m_window->monitorTools()->copy();
    // Nothing is selected, so the copy takes all that is shown; the hidden rows must not get into
    // it.
    QCOMPARE(QApplication::clipboard()->text(), shown.join('\n') + '\n');
}

// At a flood the recorder holds nothing back and writes every line, odd
// bytes as they came, while the monitor keeps its hundred.
void tst_MonitorTools::floodKeepsRecorderBounded()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("flood.log");
    emit link()->signalKRPortView(0x20);
    m_window->monitorTools()->recordTo(fileName);
    m_window->monitorTools()->showStatistics();
    const QString odd = oddLine();
    const int flood = 20000;
    qint64 held = 0;
    qint64 expectedBytes = 0;
    // The bytes a log line adds to its text: 24 for the time, 16 for the source, two spaces and
    // the line feed, 43 in all. The time has a fixed width, so the sample's length fits every
    // line.
    const qint64 frame = QByteArrayLiteral("2026-12-29T21:05:01.123Z output2-channel0 \n").size();
    for (int i = 0; i < flood; ++i) {
        // Even numbers give a counted line and odd ones the odd line. The last, 19999, is odd,
        // which the check of the file's end relies on.
        const QString line = i % 2 ? odd : QString("$GPZDA,%1*00").arg(i);
        emit link()->signalNMEA_receive(line + "\r\n");
        // No events are processed between the lines, so no timer could empty a buffer. A largest
        // value of 0 means that each line was written before its signal returned.
        held = qMax(held, m_window->monitorTools()->recorder().bufferedBytes());
        expectedBytes += frame + line.toUtf8().size();
    }
    QCOMPARE(held, qint64(0));
    QCOMPARE(m_window->monitorTools()->recorder().lines(), quint64(flood));
    // The size is taken while the recording still runs, so the bytes must have reached the file
    // without the help of a close.
    QCOMPARE(QFileInfo(fileName).size(), expectedBytes);
    QCOMPARE(monitorLines(m_window).size(), 100);
    // The loop left the dialog no chance to update itself, so it is refreshed before its total is
    // read.
    m_window->monitorTools()->statisticsDialog()->refresh();
    QVERIFY(m_window->monitorTools()->statisticsDialog()->findChild<QLabel *>("label_total")->text().startsWith("20000 lines"));

    m_window->monitorTools()->stopRecording();
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray last;
    while (!file.atEnd())
        last = file.readLine();
    // The odd line holds a NUL but no line feed, so readLine() returns it whole, and its bytes are
    // compared up to the very end.
    QVERIFY2(last.endsWith(" output2-channel0 " + odd.toUtf8() + "\n"), last.constData());
}

// Two clients get every line of the view from their connection on, in
// order, as received; the status area counts them in the maker's link's
// place; the sharing ends with the connection.
void tst_MonitorTools::shareTraffic()
{
    viewChannel0();
    // The monitor's own signal is the measure for what the clients must get. The spy starts before
    // the sharing, so it misses no line a client could receive.
    QSignalSpy received(m_window->monitor(), &MonitorPanel::lineReceived);
    ShareTarget target = ShareTarget::firstChoice();
    // Port 0 lets the system pick a free port; the server then tells the real one, which the
    // clients connect to.
    target.tcpPort = 0;
    m_window->monitorTools()->shareTo(target);
    const TrafficServer &server = m_window->monitorTools()->server();
    QVERIFY(server.isSharing());
    auto *label = child<QLabel>("label_sharing");
    QVERIFY(label->isVisible());
    QVERIFY(!child<QLabel>("label_vestrel")->isVisible());
    QCOMPARE(label->text(), QString("Sharing: 0 clients"));
    QTcpSocket clients[2];
    for (QTcpSocket &client : clients)
        client.connectToHost(QHostAddress::LocalHost, server.tcpPort());
    QTRY_COMPARE(server.clients(), 2);
    // Both clients are connected by now, so each must get every line after this count. One that
    // connected sooner may already have some earlier lines, which makes this a lower bound.
    const int connectedAt = received.count();
    QCOMPARE(label->text(), QString("Sharing: 2 clients"));
    QVERIFY(label->toolTip().contains(QString("TCP 127.0.0.1:%1").arg(server.tcpPort())));
    QTRY_VERIFY_WITH_TIMEOUT(received.count() >= connectedAt + 10, 5000);
    // Nothing viewed: the lines stop, and every one sent can arrive.
    emit link()->signalKRPortView(0xFF);
    QStringList lines;
    for (const QList<QVariant> &signal : qAsConst(received))
        lines << signal.at(0).toString();
    for (QTcpSocket &client : clients) {
        QByteArray bytes;
        // Each poll adds what has newly arrived to the bytes read so far. With 14 lines received
        // and 3 at the connection, at least 11 must come.
        QTRY_VERIFY_WITH_TIMEOUT((bytes += client.readAll()).count("\r\n") >= lines.size() - connectedAt, 5000);
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList served = QString::fromUtf8(bytes.chopped(2)).split("\r\n");
        // Compared with as many lines from the end as the client got. One that has 12 of 14 must
        // have exactly the last 12, with no gap and in order.
        QCOMPARE(served, lines.mid(lines.size() - served.size()));
    }

    child<QPushButton>("pushButton_connect")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->session()->isConnected(), 5000);
    QVERIFY(!server.isSharing());
    QVERIFY(!label->isVisible());
    QVERIFY(child<QLabel>("label_vestrel")->isVisible());
    for (QTcpSocket &client : clients)
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
}

void tst_MonitorTools::shareDialog_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown"); // the status area's text, or the message
    QTest::newRow("every interface, shown as open") << "0.0.0.0" << false << "Network: 0 clients";
    // The test puts the port in place of %1, as it is known only at run time.
    QTest::newRow("loopback port in use")
        << "127.0.0.1" << true << "The traffic is not shared: cannot share on 127.0.0.1:%1: The bound address is already in use.";
}

// Share Traffic... asks where; an address beyond the loopback is marked in
// the dialog and in the status area while it lasts; a failed bind says why;
// the choices are offered again; Stop Sharing ends it.
void tst_MonitorTools::shareDialog()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    // Finds a free port. For the row with the port in use this server keeps listening on it; for
    // the other it is closed, and the number is used for the sharing.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    const quint16 port = other.serverPort();
    if (!taken)
        other.close();
    viewChannel0();
    menuAction("S&hare Traffic...")->trigger();
    ShareDialog *dialog = m_window->monitorTools()->shareDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->findChild<QCheckBox *>("checkBox_share_tcp")->isChecked());
    auto *note = dialog->findChild<QLabel *>("label_share_note");
    QVERIFY(!note->isVisible());
    dialog->findChild<QLineEdit *>("lineEdit_share_address")->setText(address);
    // The note follows the text of the address as it changes, before anything is shared.
    QCOMPARE(note->isVisible(), address != "127.0.0.1");
    dialog->findChild<QSpinBox *>("spinBox_share_tcp_port")->setValue(port);
    // Earlier functions' boxes stay in the list.
    const int boxesBefore = int(m_rig->boxes.seen.size());
    dialog->findChild<QPushButton *>("pushButton_share")->click();
    QTRY_VERIFY(!m_window->monitorTools()->shareDialog());
    // The choices are kept even when the bind fails, so that the dialog can offer them again
    // below.
    QCOMPARE(m_window->monitorTools()->shareTarget().tcpPort, port);
    if (taken) {
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->boxes.seen.size() > boxesBefore, 5000);
        QCOMPARE(m_rig->boxes.seen.last().title, QString("Share Traffic"));
        QCOMPARE(m_rig->boxes.lastText(), shown.arg(port));
        QVERIFY(!m_window->monitorTools()->server().isSharing());
        QVERIFY(!child<QLabel>("label_sharing")->isVisible());
    } else {
        QCOMPARE(child<QLabel>("label_sharing")->text(), shown);
        QVERIFY(child<QLabel>("label_sharing")->toolTip().contains("Sharing on all interfaces"));
        menuAction("Stop S&haring")->trigger();
        QVERIFY(!m_window->monitorTools()->server().isSharing());
        QVERIFY(!child<QLabel>("label_sharing")->isVisible());
    }
    // Runs for both rows: after a failed bind and after a stopped sharing, the dialog must come
    // back with the same address and port.
    menuAction("S&hare Traffic...")->trigger();
    dialog = m_window->monitorTools()->shareDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_share_address")->text(), address);
    QCOMPARE(dialog->findChild<QSpinBox *>("spinBox_share_tcp_port")->value(), int(port));
    dialog->reject();
}

// These tests need widgets and a clipboard, so this main function creates a full QApplication.
QTEST_MAIN(tst_MonitorTools)
#include "tst_monitortools.moc"
