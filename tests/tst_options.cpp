// The options of a channel on the board: filter, CRS, HDR and smart function
// with their dialogs, and the single edits queued to a connected router.
#include "dialogs/deletesentencedialog.h"
#include "dialogs/filterdialog.h"
#include "dialogs/headereditdialog.h"
#include "dialogs/sentencenamedialog.h"
#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/mainwindow.h"
#include "modalboxes.h"
#include "model/configreceiver.h"
#include "sim/simrouter.h"
#include "widgets/palette.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

class tst_Options : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filterSwitchResets_data();
    void filterSwitchResets();
    void headerDialog_data();
    void headerDialog();
    void smartFunction();
    void deletedSentenceLeavesEveryFilter();
    void deletedEntryTakenAgainLeavesOtherFilters();

private:
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window, name); }
    // The board's model.
    RouterConfig &config() const { return m_window->board()->config(); }
    const ChannelRule &rule(int port, int channel) const { return config().outputs[port].rules[channel]; }

    MainWindow *m_window = nullptr;
};

void tst_Options::init()
{
    m_window = new MainWindow(nullptr, 1.0);
    // Channel 1 of output port 0 in use, with a white list over GGA (entry 1).
    applyRule(config(), 0, 1, 0xF3, 0x02);
    applyFilterMask(config(), 0, 1, 0x2);
    m_window->board()->refresh();
    // As if loaded from a rules file: nothing to keep at Connect.
    m_window->history()->setSavedRules(config());
    m_window->show();
}

void tst_Options::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void tst_Options::filterSwitchResets_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("switched off") << false;
    QTest::newRow("switched on again") << true;
}

// The filter starts switched on. One click switches it off, and a second one switches it on again,
// but the old white list does not come back.
void tst_Options::filterSwitchResets()
{
    QFETCH(bool, on);
    auto *box = child<QCheckBox>("checkBox_channel_1_filter");
    // The extra click is the switching off that has to come before switching on again.
    if (on)
        box->click();
    box->click();
    QCOMPARE(box->isChecked(), on);
    QCOMPARE(rule(0, 1).filterEnabled, on);
    // Either way an empty black list: the router passes everything.
    QVERIFY(rule(0, 1).blackList);
    // The mask was 0x2 before the clicks, so 0 shows that it was cleared and not just left unused.
    QCOMPARE(rule(0, 1).filterMask, 0u);
    // The filter can be edited only while it is switched on.
    QCOMPARE(child<QPushButton>("pushButton_channel_1_filter_set")->isEnabled(), on);
}

void tst_Options::headerDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("header");
    QTest::newRow("lower case is taken upper case") << "gp" << "" << "GP";
    QTest::newRow("a digit is no Latin letter") << "g1" << "An NMEA header has only Latin letters (A to Z)." << "";
    QTest::newRow("KR is the router's own") << "kr" << "The NMEA header KR is reserved for the KL-9." << "";
    QTest::newRow("one letter is too short") << "G" << "An NMEA header has 2 characters." << "";
}

void tst_Options::headerDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, header);
    ModalBoxes boxes;
    onNextDialog<HeaderEditDialog>([&](HeaderEditDialog *dialog) {
        dialog->findChild<QLineEdit *>()->setText(typed);
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
        // A refused header leaves the dialog open; Cancel then.
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>("pushButton_cancel")->click();
    });
    child<QCheckBox>("checkBox_channel_1_hdr")->click();

    QCOMPARE(boxes.lastText(), refusal);
    QCOMPARE(rule(0, 1).header, header);
    QCOMPARE(rule(0, 1).headerEnabled, !header.isEmpty());
    QCOMPARE(child<QCheckBox>("checkBox_channel_1_hdr")->isChecked(), !header.isEmpty());
    QCOMPARE(child<QLineEdit>("lineEdit_channel_1_hdr")->text(), header);
    QCOMPARE(child<QPushButton>("pushButton_channel_1_hdr_set")->isEnabled(), !header.isEmpty());
}

void tst_Options::smartFunction()
{
    // The dialog is looked up as a plain QDialog and its buttons by object name, so this test does
    // not need its class.
    onNextDialog<QDialog>([](QDialog *dialog) {
        QVERIFY(dialog->findChild<QRadioButton *>("radioButton_smart_5")->isEnabled());
        dialog->findChild<QRadioButton *>("radioButton_smart_2")->setChecked(true);
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
    });
    child<QPushButton>("pushButton_channel_1_smart")->click();
    // The number stored in the rule is the one in the radio button's name, here 2.
    QCOMPARE(rule(0, 1).smartFunction, uchar(2));
    QVERIFY(child<QPushButton>("pushButton_channel_1_smart")->styleSheet().contains(Palette::css(Palette::SmartAmber)));
}

// Deleting VTG (entry 4) in the filter dialog of channel 1 while channel 3 of
// output port 5 selects it: the usage is listed, and after Ok the bit leaves
// that filter too; a connected router gets the table before the masks.
void tst_Options::deletedSentenceLeavesEveryFilter()
{
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter sim(options);
    QVERIFY(sim.start());
    ModalBoxes boxes;
    pressConnectTo(m_window, sim);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 8000);

    // On the board only: the router keeps the rules it sent.
    applyRule(config(), 0, 1, 0xF3, 0x02);
    applyFilterMask(config(), 0, 1, 0x2);
    applyRule(config(), 5, 3, 0xF7, 0x02);
    applyFilterMask(config(), 5, 3, 0x10 | 0x1);
    applyRule(config(), 5, 4, 0xF8, 0x00); // filter off: keeps its stale bit
    applyFilterMask(config(), 5, 4, 0x10);
    applyFilterStr(config(), 4, "VTG");
    m_window->board()->refresh();
    waitUntilQuiet(sim);
    sim.clearReceived();

    QStringList usage;
    onNextDialog<FilterDialog>([&](FilterDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1)->text() == "VTG")
                table->setCurrentCell(row, 1);
        }
        onNextDialog<DeleteSentenceDialog>([&](DeleteSentenceDialog *ask) {
            usage << ask->findChild<QPlainTextEdit *>()->toPlainText();
            ask->accept();
        });
        dialog->findChild<QPushButton *>("pushButton_delete")->click();
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
    });
    child<QPushButton>("pushButton_channel_1_filter_set")->click();

    // The simulator's installation selects VTG in filters of its own as well.
    const QStringList listed = usage.join(QString()).trimmed().split('\n');
    QVERIFY(listed.contains("Output Port 5 -> input channel 3"));
    QVERIFY(!config().table.inUse(4));
    std::array<std::array<bool, 2>, 12> halves{};
    halves[0][0] = true; // the edited channel 1
    for (const QString &line : listed) {
        const QRegularExpressionMatch m = QRegularExpression("Output Port (\\d+) -> input channel (\\d+)").match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const int p = m.captured(1).toInt();
        const int c = m.captured(2).toInt();
        QCOMPARE(rule(p, c).filterMask & 0x10, 0u);
        halves[p][c >= 6] = true;
    }
    QCOMPARE(rule(5, 3).filterMask, 0x1u);
    QCOMPARE(rule(5, 4).filterMask, 0x10u);
    QCOMPARE(rule(0, 1).filterMask, 0x2u);

    // The rules of the edited port, the table, then the masks of every
    // touched half, ports ascending.
    QStringList expected{"$KRRUL,0", "$KRFLS,0", "$KRFLS,8", "$KRFLS,16", "$KRFLS,24"};
    for (int p = 0; p < 12; ++p) {
        for (int half = 0; half < 2; ++half) {
            if (halves[p][half])
                expected << QString("$KRFLT,%1,%2").arg(p).arg(half * 6);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(sim.receivedLines().size(), expected.size(), 3000);
    QStringList kinds;
    for (const QString &line : sim.receivedLines())
        kinds << line.section(',', 0, 1) + (line.startsWith("$KRFLT") ? "," + line.section(',', 3, 3) : QString());
    QCOMPARE(kinds, expected);
}

// VTG (entry 4) deleted from all filters and XDR added in the same dialog:
// XDR takes entry 4, and another channel's filter must not select it now.
void tst_Options::deletedEntryTakenAgainLeavesOtherFilters()
{
    applyRule(config(), 5, 3, 0xF7, 0x02);
    applyFilterMask(config(), 5, 3, 0x10 | 0x1);
    applyFilterStr(config(), 4, "VTG");
    m_window->board()->refresh();

    onNextDialog<FilterDialog>([&](FilterDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1)->text() == "VTG")
                table->setCurrentCell(row, 1);
        }
        onNextDialog<DeleteSentenceDialog>([](DeleteSentenceDialog *ask) { ask->accept(); });
        dialog->findChild<QPushButton *>("pushButton_delete")->click();
        onNextDialog<SentenceNameDialog>([](SentenceNameDialog *ask) {
            ask->findChild<QLineEdit *>("lineEdit_sentence")->setText("XDR");
            ask->findChild<QPushButton *>("pushButton_ok")->click();
        });
        dialog->findChild<QPushButton *>("pushButton_add")->click();
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
    });
    child<QPushButton>("pushButton_channel_1_filter_set")->click();

    const SentenceTable &table = config().table;
    QVERIFY(table.inUse(4));
    QCOMPARE(table.entries[4], QString("XDR"));
    QCOMPARE(rule(5, 3).filterMask, 0x1u);
    QCOMPARE(rule(0, 1).filterMask, 0x2u);
}

QTEST_MAIN(tst_Options)
#include "tst_options.moc"
