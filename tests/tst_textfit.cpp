// Every window of the tool as a real widget on the offscreen platform, at
// 96, 120 and 144 dpi in the desktop font: each label, button, check box,
// group box title and table heading shows its whole text. And the message
// boxes the windows ask with, each checked as tests/support/modalboxes
// answers it.
#include "ais/aisstore.h"
#include "dialogs/aisalarmlistdialog.h"
#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetinfodialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/aistestdialog.h"
#include "dialogs/deletesentencedialog.h"
#include "dialogs/filterdialog.h"
#include "dialogs/headereditdialog.h"
#include "dialogs/recorddialog.h"
#include "dialogs/sentencenamedialog.h"
#include "dialogs/sharedialog.h"
#include "dialogs/smartfunctiondialog.h"
#include "dialogs/surveydialog.h"
#include "dialogs/trafficstatsdialog.h"
#include "dialogs/waitsavedialog.h"
#include "gui/helpwindow.h"
#include "gui/mainwindow.h"
#include "model/trafficstats.h"
#include "modalboxes.h"
#include "service/enterpassworddialog.h"
#include "service/modedialog.h"
#include "service/passworddialog.h"
#include "service/servicedialog.h"
#include "textfit.h"
#include "widgets/scaling.h"
#include "widgets/statusarea.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Opener = std::function<QWidget *(double)>;

// One of each window, as the tool opens it, with the longest texts it
// shows in place where they come and go.
struct Window {
    const char *name;
    Opener open;
};

AisStore &alarmStore()
{
    static AisStore store;
    if (store.alarmCount() == 0) {
        store.setPort(11);
        store.updateAlarm(7, 17, 17, 17, 1, 0, QStringLiteral("LOW BATTERY"));
    }
    return store;
}

TrafficStats &stats()
{
    static TrafficStats counts;
    return counts;
}

const Window windows[] = {
    {"main window",
     [](double f) -> QWidget * {
         auto *window = new MainWindow(nullptr, f);
         // The status area's marks that come and go, with their longest texts.
         auto *status = window->findChild<StatusArea *>();
         status->notStoredLabel()->show();
         status->notSavedLabel()->show();
         status->recordingLabel()->setText(QStringLiteral("REC 1234567"));
         status->recordingLabel()->show();
         status->setPausedText(QStringLiteral("Paused: 100 lines waiting"));
         return window;
     }},
    {"main window sharing",
     [](double f) -> QWidget * {
         auto *window = new MainWindow(nullptr, f);
         window->findChild<StatusArea *>()->setSharing(
             QStringLiteral("Network: %1 clients").arg(TrafficServer::MaxClients), QString(), true);
         return window;
     }},
    {"save wait", [](double f) -> QWidget * { return new WaitSaveDialog(f); }},
    {"delete sentence",
     [](double f) -> QWidget * {
         return new DeleteSentenceDialog(QStringLiteral("VTG"),
                                         {QStringLiteral("Output Port 11 -> input channel 12")}, f);
     }},
    {"header", [](double f) -> QWidget * { return new HeaderEditDialog(QStringLiteral("GP"), f); }},
    {"sentence", [](double f) -> QWidget * { return new SentenceNameDialog(f); }},
    {"filter",
     [](double f) -> QWidget * {
         SentenceTable table;
         table.setEntry(0, QStringLiteral("GGA"));
         auto *dialog = new FilterDialog(table, 1, false, f);
         dialog->setPlace(11, 12, QStringLiteral("AUTOPILOT"));
         dialog->offerSeen(QStringLiteral("input port 11 ECDIS"), {{QStringLiteral("RMC"), 1.0}});
         return dialog;
     }},
    {"smart function", [](double f) -> QWidget * { return new SmartFunctionDialog(0, true, f); }},
    {"alarm list",
     [](double f) -> QWidget * {
         auto *dialog = new AisAlarmListDialog(f);
         dialog->setStore(&alarmStore());
         dialog->refill();
         return dialog;
     }},
    {"target list", [](double f) -> QWidget * { return new AisTargetListDialog(f); }},
    {"target information", [](double f) -> QWidget * { return new AisTargetInfoDialog(f); }},
    {"plot", [](double f) -> QWidget * { return new AisPlotDialog(f); }},
    {"AIS test", [](double f) -> QWidget * { return new AisTestDialog(f); }},
    {"record",
     [](double f) -> QWidget * {
         return new RecordDialog(QStringLiteral("/home/user/kl9-output11-channel11-20270103-233400.log"),
                                 RecordingOptions(), f);
     }},
    {"share",
     [](double f) -> QWidget * {
         ShareTarget target = ShareTarget::firstChoice();
         target.tcpAddress = QHostAddress(QStringLiteral("0.0.0.0")); // the note shown
         target.udp = true;
         target.udpHost = QStringLiteral("255.255.255.255");
         return new ShareDialog(target, f);
     }},
    {"statistics", [](double f) -> QWidget * { return new TrafficStatsDialog(&stats(), [] { return 0; }, f); }},
    {"survey", [](double f) -> QWidget * { return new SurveyDialog(f); }},
    {"service", [](double f) -> QWidget * { return new ServiceDialog(f); }},
    {"lock password", [](double f) -> QWidget * { return new PasswordDialog(f); }},
    {"unlock", [](double f) -> QWidget * { return new EnterPasswordDialog(f); }},
    {"mode", [](double f) -> QWidget * { return new ModeDialog(f); }},
    {"help", [](double) -> QWidget * { return new HelpWindow; }},
};

const double factors[] = {1.0, 1.25, 1.5};

// The forms' fonts set in points follow the screen, not DesktopFont: each
// factor is tried on a screen of its own (ctest runs this at 96, 120 and
// 144 dpi), all of them on any other.
QList<double> screenFactors()
{
    for (const double f : factors) {
        if (qFuzzyCompare(Scaling::screenFactor(), f))
            return {f};
    }
    return {std::begin(factors), std::end(factors)};
}

} // namespace

class tst_TextFit : public QObject
{
    Q_OBJECT

private slots:
    void windowTexts_data();
    void windowTexts();
    void boxTexts_data();
    void boxTexts();
    void clippedBoxFails();
};

void tst_TextFit::windowTexts_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("factor");
    for (int w = 0; w < int(std::size(windows)); ++w) {
        for (const double f : screenFactors())
            QTest::addRow("%s at %d dpi", windows[w].name, int(96 * f)) << w << f;
    }
}

void tst_TextFit::windowTexts()
{
    QFETCH(int, window);
    QFETCH(double, factor);
    const DesktopFont font(factor);
    const std::unique_ptr<QWidget> shown(windows[window].open(factor));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QTest::qWait(20); // posted layouts and delayed header sizes
    const QStringList clipped = TextFit::clipped(shown.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

// Typical boxes of the channel dialogs, answered by ModalBoxes, which
// fails the test on a box whose text it cuts off.
void tst_TextFit::boxTexts_data()
{
    QTest::addColumn<bool>("header"); // or a sentence formatter
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor");
    for (const double f : screenFactors()) {
        const int dpi = int(96 * f);
        QTest::addRow("formatter too short at %d dpi", dpi)
            << false << "GG" << "An NMEA sentence formatter has 3 characters." << f;
        QTest::addRow("formatter not Latin at %d dpi", dpi)
            << false << "G1A" << "An NMEA sentence formatter has only Latin letters (A to Z)." << f;
        QTest::addRow("header reserved at %d dpi", dpi)
            << true << "KR" << "The NMEA header KR is reserved for the KL-9." << f;
    }
}

void tst_TextFit::boxTexts()
{
    QFETCH(bool, header);
    QFETCH(QString, typed);
    QFETCH(double, factor);
    const DesktopFont font(factor);
    ModalBoxes boxes;
    const std::unique_ptr<QDialog> asking(header ? static_cast<QDialog *>(new HeaderEditDialog(QString(), factor))
                                                 : new SentenceNameDialog(factor));
    QDialog &dialog = *asking;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit *>()->setText(typed);
    dialog.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    QCOMPARE(boxes.seen.size(), 1);
    QTEST(boxes.lastText(), "text");
}

// The check itself: a box whose label is narrower than its text is cut.
void tst_TextFit::clippedBoxFails()
{
    const DesktopFont font(1.0);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Title"), QStringLiteral("A text of some length"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(TextFit::clipped(&box).isEmpty());
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    label->setWordWrap(false);
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) / 2);
    QTest::qWait(20);
    QCOMPARE(TextFit::clipped(&box).size(), 1);
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
