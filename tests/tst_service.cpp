// The service dialog on its own: status polling, chip identity, version
// gates, the lock status it shows and the flows of its lock, password and
// mode buttons; and the firmware file checks.
#include "model/chipid.h"
#include "service/enterpassworddialog.h"
#include "model/firmwarefile.h"
#include "modalboxes.h"
#include "service/modedialog.h"
#include "service/passworddialog.h"
#include "service/servicedialog.h"
#include "textfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QByteArray firmwareHeader(char major, char minor, char mode1 = 0, char mode2 = 0)
{
    QByteArray image("fwKR40");
    image += QByteArray(8, 'x');
    image += major;
    image += minor;
    image += mode1;
    image += mode2;
    return image;
}

// Types into the next dialog of class D and presses its OK.
template<typename D>
void typeIntoNext(const QString &first, const QString &second = QString())
{
    onNextDialog<D>([=](D *dialog) {
        const QList<QLineEdit *> edits = dialog->template findChildren<QLineEdit *>();
        edits.value(0)->setText(first);
        if (edits.size() > 1)
            edits.value(1)->setText(second.isNull() ? first : second);
        dialog->template findChild<QPushButton *>(QStringLiteral("pushButton_Ok"))->click();
    });
}

} // namespace

class tst_Service : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void statusChain();
    void chipIdentity_data();
    void chipIdentity();
    void chipIdentityFits_data();
    void chipIdentityFits();
    void versionGates_data();
    void versionGates();
    void lockStatusView_data();
    void lockStatusView();
    void lockStatusMessages_data();
    void lockStatusMessages();
    void lockButtonSetsPassword();
    void unlockThenNothingToDelete();
    void deletePasswordAsksFirst_data();
    void deletePasswordAsksFirst();
    void modeChange_data();
    void modeChange();
    void passwordAnswers();

    void firmwareQuestion_data();
    void firmwareQuestion();
    void firmwareProgress_data();
    void firmwareProgress();
    void firmwareFileChecks_data();
    void firmwareFileChecks();

private:
    template<typename W>
    W *child(const char *name) const
    {
        return m_dialog->findChild<W *>(QLatin1String(name));
    }
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }

    ServiceDialog *m_dialog = nullptr;
};

void tst_Service::init()
{
    m_dialog = new ServiceDialog(1.0);
    m_dialog->setVersion(4, 1);
}

void tst_Service::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
}

void tst_Service::form()
{
    ServiceDialog scaled(1.5);
    QCOMPARE(scaled.windowTitle(), QStringLiteral("KL-9 Service"));
    QCOMPARE(scaled.size(), QSize(577, 634));
    QCOMPARE(scaled.findChild<QPushButton *>("pushButton_Exit")->geometry(), QRect(435, 540, 136, 55));
    const auto *table = scaled.findChild<QTableWidget *>("tableWidget");
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("tx_full"));
    QCOMPARE(table->verticalHeaderItem(11)->text(), QStringLiteral("11"));
    QCOMPARE(table->item(3, 2)->text(), QString());
    QCOMPARE(table->item(3, 2)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// One walk of the ports per tick: each answer asks for the next port.
void tst_Service::statusChain()
{
    QSignalSpy requests(m_dialog, &ServiceDialog::signalRequestStatusErrors);
    m_dialog->startStatusPolling();
    m_dialog->slotStatusErrors(5, 1, 22, 333, 4444, 55555);
    m_dialog->slotStatusErrors(11, 0, 0, 0, 0, 7);
    m_dialog->slotStatusErrors(12, 9, 9, 9, 9, 9);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).at(0).toInt(), 0);
    QCOMPARE(requests.at(1).at(0).toInt(), 6);
    const auto *table = child<QTableWidget>("tableWidget");
    QStringList row5;
    for (int column = 0; column < 5; ++column)
        row5 << table->item(5, column)->text();
    QCOMPARE(row5, (QStringList{"1", "22", "333", "4444", "55555"}));
    QCOMPARE(table->item(11, 4)->text(), QStringLiteral("7"));

    // Clear restarts at port 0 at once.
    QSignalSpy cleared(m_dialog, &ServiceDialog::signalClearStatusErrors);
    child<QPushButton>("pushButton_Clear")->click();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(requests.last().at(0).toInt(), 0);
}

void tst_Service::chipIdentity_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("shown"); // the character form in the label

    QByteArray counting;
    for (int i = 0; i < 16; ++i)
        counting += char(i);
    const QString unprintable(4, QChar::ReplacementCharacter);
    QTest::newRow("bytes 00 to 0F") << counting << QString() << "0f0e0d0c 0b0a0908 07060504 03020100 "
                                    << QString("%1 %1 %1 %1 ").arg(unprintable);
    QTest::newRow("letters") << QByteArray("DCBAHGFELKJIPONM") << "MNOP IJKL EFGH ABCD "
                             << "4d4e4f50 494a4b4c 45464748 41424344 " << "MNOP IJKL EFGH ABCD ";
    QTest::newRow("short record") << QByteArray("\x01\x02", 2) << QString() << "   0201 "
                                  << "   " + unprintable.left(2) + ' ';
}

void tst_Service::chipIdentity()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, characters);
    QFETCH(QString, hex);

    if (!characters.isNull())
        QCOMPARE(ChipId::text(record, true), characters);
    QCOMPARE(ChipId::text(record, false), hex);

    // Hexadecimal first, as the tool tip says; CHIP ID switches to the
    // characters and back.
    auto *label = child<QLabel>("label_ChipID");
    auto *button = child<QPushButton>("pushButton_ChipID");
    const QString asHex = "The router's chip identity in hexadecimal; click CHIP ID: to show it as characters";
    m_dialog->slotKRSerial(&record);
    QCOMPARE(label->text(), hex);
    QCOMPARE(label->toolTip(), asHex);
    QCOMPARE(button->toolTip(), asHex);
    button->click();
    QTEST(label->text(), "shown");
    QCOMPARE(label->toolTip(),
             QString("The router's chip identity as characters; click CHIP ID: to show it in hexadecimal"));
    button->click();
    QCOMPARE(label->text(), hex);
    // A new answer keeps the form chosen.
    m_dialog->slotKRSerial(&record);
    QCOMPARE(label->text(), hex);
}

// The identity stays on its one line inside the dialog, in either form.
void tst_Service::chipIdentityFits_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("characters"); // clicked to show them
    QTest::addColumn<QString>("shown");

    const QChar none = QChar::ReplacementCharacter;
    const QByteArray simulated = QByteArray::fromHex("23004A0011473337353130390004510A");
    for (const double f : {1.0, 1.5}) {
        const int dpi = int(96 * f);
        QTest::addRow("line feed and other control bytes at %d dpi", dpi)
            << f << simulated << true << QString("%1Q%1%1 9015 73G%1 %1J%1# ").arg(none);
        QTest::addRow("the same in hexadecimal at %d dpi", dpi)
            << f << simulated << false << "0a510400 39303135 37334711 004a0023 ";
        QTest::addRow("bytes reading as markup at %d dpi", dpi)
            << f << QByteArray("DCBAHGFELKJI>rb<") << true << "<br> IJKL EFGH ABCD ";
        QTest::addRow("tabs at %d dpi", dpi)
            << f << QByteArray(16, '\t') << true << QString("%1 %1 %1 %1 ").arg(QString(4, none));
        QTest::addRow("widest letters at %d dpi", dpi)
            << f << QByteArray(16, 'W') << true << "WWWW WWWW WWWW WWWW ";
    }
}

void tst_Service::chipIdentityFits()
{
    QFETCH(double, factor);
    QFETCH(QByteArray, record);
    QFETCH(bool, characters);
    QFETCH(QString, shown);
    const DesktopFont font(factor);
    ServiceDialog scaled(factor);
    scaled.slotKRSerial(&record);
    if (characters)
        scaled.findChild<QPushButton *>("pushButton_ChipID")->click();
    const auto *label = scaled.findChild<QLabel *>("label_ChipID");

    // Measured as it stands, so it must not be taken for markup.
    QVERIFY(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()));
    const QRect room = TextFit::room(label);
    const QRect drawn = TextFit::textRect(label);
    QVERIFY2(room.contains(drawn), qPrintable(TextFit::sizes(drawn, room)));
    QVERIFY(scaled.rect().contains(label->geometry()));
    QCOMPARE(label->text(), shown);
}

void tst_Service::versionGates_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<QString>("aisMessage");
    QTest::addColumn<QString>("firmwareMessage");

    const QString below35 = "Firmware versions below 3.5 do not support the AIS test.";
    QTest::newRow("unknown") << -1 << 0 << true
                             << "The router's firmware version is unknown.\r\nThe AIS test is not possible."
                             << "The router's firmware version is unknown.\r\nAn update is not possible.";
    QTest::newRow("2.9") << 2 << 9 << true << below35 << "Firmware versions below 3.0 do not support a firmware update.";
    QTest::newRow("3.0") << 3 << 0 << false << below35 << QString();
    QTest::newRow("3.4") << 3 << 4 << true << below35 << QString();
    QTest::newRow("3.5") << 3 << 5 << true << QString() << QString();
    QTest::newRow("4.0") << 4 << 0 << true << QString() << QString();
}

void tst_Service::versionGates()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, controls);
    QFETCH(QString, aisMessage);
    QFETCH(QString, firmwareMessage);

    ServiceDialog fresh(1.0);
    if (major >= 0)
        fresh.setVersion(uint(major), uint(minor));
    for (const char *name : {"pushButton_Clear", "label_ChipID", "tableWidget", "pushButton_ChipID", "pushButton_Lock"})
        QCOMPARE(fresh.findChild<QWidget *>(name)->isEnabled(), controls);

    ModalBoxes boxes;
    fresh.open();
    fresh.slotAisTest();
    QCOMPARE(boxes.lastText(), aisMessage);
    QCOMPARE(fresh.isVisible(), !aisMessage.isEmpty());
    if (aisMessage.isEmpty())
        QCOMPARE(fresh.result(), ServiceDialog::AisTestResult);

    if (!firmwareMessage.isEmpty()) {
        boxes.seen.clear();
        fresh.slotButFwUpdate();
        QCOMPARE(boxes.lastText(), firmwareMessage);
        QCOMPARE(boxes.seen.last().title, QStringLiteral("Load Firmware"));
    }
}

void tst_Service::lockStatusView_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("lockText");
    QTest::addColumn<QString>("shownButtons");

    QTest::newRow("no password") << false << 4 << "LOCK" << "L";
    QTest::newRow("locked, 0") << true << 0 << "UNLOCK" << "L";
    QTest::newRow("locked, 1") << true << 1 << QString() << "";
    QTest::newRow("locked, 2") << true << 2 << "Delete\nPassword" << "LC";
    QTest::newRow("locked, 3") << true << 3 << "Delete\nPassword" << "LC";
    QTest::newRow("locked, 4") << true << 4 << "Delete\nPassword" << "LCM";
    QTest::newRow("locked, 5") << true << 5 << "Delete\nPassword" << "LCMV";
}

void tst_Service::lockStatusView()
{
    QFETCH(bool, locked);
    QFETCH(int, code);
    QFETCH(QString, lockText);
    QFETCH(QString, shownButtons);

    ModalBoxes boxes;
    m_dialog->setLockStatus(locked, uchar(code), true);
    QString shownNow;
    if (shown("pushButton_Lock"))
        shownNow += 'L';
    if (shown("pushButton_Change_Password"))
        shownNow += 'C';
    if (shown("pushButton_Change_Mode"))
        shownNow += 'M';
    if (shown("pushButton_View_Password"))
        shownNow += 'V';
    QCOMPARE(shownNow, shownButtons);
    if (!lockText.isNull())
        QCOMPARE(child<QPushButton>("pushButton_Lock")->text(), lockText);
    // Opening on any status says nothing.
    QVERIFY(boxes.seen.isEmpty());
}

void tst_Service::lockStatusMessages_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // {locked, code}
    QTest::newRow("password deleted") << QList<int>{1, 2} << QList<int>{0, 0} << "Delete lock password"
                                      << "Lock password deleted successfully";
    QTest::newRow("wrong password") << QList<int>{1, 0} << QList<int>{1, 0} << "Unlock KL-9" << "Wrong unlock password";
    QTest::newRow("unlocked, 2") << QList<int>{1, 0} << QList<int>{1, 2} << "Unlock KL-9"
                                 << "The KL-9 router was unlocked successfully";
    QTest::newRow("unlocked, 4") << QList<int>{1, 0} << QList<int>{1, 4} << "Unlock KL-9"
                                 << "   Welcome TESSMAR MAN !!!\r\nThe KL-9 router was unlocked successfully";
    QTest::newRow("unlocked, 5") << QList<int>{1, 0} << QList<int>{1, 5} << "Unlock KL-9"
                                 << "    I salute you My CREATOR !!!\r\nThe KL-9 router was unlocked successfully";
    QTest::newRow("logged out") << QList<int>{1, 3} << QList<int>{1, 0} << QString() << QString();
    QTest::newRow("still no password") << QList<int>{0, 0} << QList<int>{0, 0} << QString() << QString();
    QTest::newRow("code changes while unlocked") << QList<int>{1, 2} << QList<int>{1, 4} << QString() << QString();
}

void tst_Service::lockStatusMessages()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QString, title);
    QFETCH(QString, text);

    ModalBoxes boxes;
    m_dialog->setLockStatus(before[0], uchar(before[1]), true);
    m_dialog->setLockStatus(after[0], uchar(after[1]), false);
    QCOMPARE(boxes.lastText(), text);
    if (!title.isEmpty())
        QCOMPARE(boxes.seen.last().title, title);
    QCOMPARE(m_dialog->isLocked(), bool(after[0]));
    QCOMPARE(m_dialog->lockCode(), uchar(after[1]));
}

// Locking from the LOCK state: the status that follows is no unlock.
void tst_Service::lockButtonSetsPassword()
{
    ModalBoxes boxes;
    m_dialog->setLockStatus(false, 0, true);
    QSignalSpy sent(m_dialog, &ServiceDialog::signalSendLockPassword);
    typeIntoNext<PasswordDialog>(QStringLiteral("Harbour42"));
    child<QPushButton>("pushButton_Lock")->click();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("Harbour42"));

    m_dialog->setLockStatus(true, 2, false);
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(child<QPushButton>("pushButton_Lock")->text(), QStringLiteral("Delete\nPassword"));
}

// UNLOCK with code 0 asks for the password and sends it; no delete question
// follows, as nothing is unlocked yet.
void tst_Service::unlockThenNothingToDelete()
{
    ModalBoxes boxes;
    m_dialog->setLockStatus(true, 0, true);
    QSignalSpy unlock(m_dialog, &ServiceDialog::signalSendUnlockPassword);
    QSignalSpy remove(m_dialog, &ServiceDialog::signalSendRemovePassword);
    typeIntoNext<EnterPasswordDialog>(QStringLiteral("Harbour42"));
    child<QPushButton>("pushButton_Lock")->click();
    QCOMPARE(unlock.size(), 1);
    QCOMPARE(unlock.at(0).at(0).toString(), QStringLiteral("Harbour42"));
    QCOMPARE(remove.size(), 0);
    QVERIFY(boxes.seen.isEmpty());
}

void tst_Service::deletePasswordAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("removes");
    QTest::newRow("Ok") << int(QMessageBox::Ok) << 1;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << 0;
}

void tst_Service::deletePasswordAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, removes);

    ModalBoxes boxes{QMessageBox::StandardButton(answer)};
    m_dialog->setLockStatus(true, 3, true);
    QSignalSpy remove(m_dialog, &ServiceDialog::signalSendRemovePassword);
    child<QPushButton>("pushButton_Lock")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Are you sure you want to delete the password?"));
    QCOMPARE(remove.size(), removes);
}

void tst_Service::modeChange_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sent");

    QTest::newRow("code 3: nothing") << 3 << 4 << 0 << QString() << QString();
    QTest::newRow("code 4, firmware 3.9")
        << 4 << 3 << 9 << "Firmware versions below 4.0 do not support changing the mode." << QString();
    QTest::newRow("code 4, firmware 4.0") << 4 << 4 << 0 << QString() << "SEA2";
    QTest::newRow("code 5, firmware 4.1") << 5 << 4 << 1 << QString() << "SEA2";
}

void tst_Service::modeChange()
{
    QFETCH(int, code);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, message);
    QFETCH(QString, sent);

    ModalBoxes boxes;
    m_dialog->setVersion(uint(major), uint(minor));
    m_dialog->setLockStatus(true, uchar(code), true);
    QSignalSpy modes(m_dialog, &ServiceDialog::signalSendMode);
    if (!sent.isEmpty())
        typeIntoNext<ModeDialog>(sent);
    m_dialog->slotModeClicked();
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(modes.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(modes.at(0).at(0).toString(), sent);
}

void tst_Service::passwordAnswers()
{
    ModalBoxes boxes;
    m_dialog->slotKRSetPasswordAnswer(true);
    m_dialog->slotKRSetPasswordAnswer(false);
    m_dialog->slotKRLookPassword(QStringLiteral("Harbour42"));
    QCOMPARE(boxes.seen.size(), 3);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("Lock password set successfully"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.seen[1].text, QStringLiteral("The password could not be set"));
    QCOMPARE(boxes.seen[1].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[2].title, QStringLiteral("Lock password"));
    QCOMPARE(boxes.seen[2].text, QStringLiteral("Current lock password: Harbour42"));
}

void tst_Service::firmwareQuestion_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("question");
    QTest::newRow("4.2") << firmwareHeader(4, 2) << "Are you sure you want to install firmware version 4.2?";
    QTest::newRow("mode N") << firmwareHeader(4, 2, 'N') << "Are you sure you want to install firmware version 4.2 mode N?";
    QTest::newRow("mode NX") << firmwareHeader(3, 9, 'N', 'X')
                             << "Are you sure you want to install firmware version 3.9 mode NX?";
    QTest::newRow("second without first") << firmwareHeader(3, 9, 0, 'X')
                                          << "Are you sure you want to install firmware version 3.9?";
}

void tst_Service::firmwareQuestion()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, question);
    QCOMPARE(FirmwareFile::question(header + QByteArray(100, '\xAA')), question);
}

void tst_Service::firmwareProgress_data()
{
    QTest::addColumn<int>("packet");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("percent");
    QTest::newRow("6400, packet 1") << 1 << 6400 << 0;
    QTest::newRow("6400, packet 2") << 2 << 6400 << 1;
    QTest::newRow("6400, packet 199") << 199 << 6400 << 99;
    QTest::newRow("6400, packet 200") << 200 << 6400 << 100;
    QTest::newRow("100, last packet") << 4 << 100 << 100;
}

void tst_Service::firmwareProgress()
{
    QFETCH(int, packet);
    QFETCH(int, size);
    QFETCH(int, percent);
    QCOMPARE(FirmwareFile::progress(packet, size), percent);
}

void tst_Service::firmwareFileChecks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QByteArray header = firmwareHeader(4, 2);
    QTest::newRow("1,000,000 bytes") << header + QByteArray(1000000 - header.size(), '\0')
                                     << "Are you sure you want to install firmware version 4.2?";
    QTest::newRow("1,000,001 bytes") << header + QByteArray(1000001 - header.size(), '\0') << "%1 is too large for KL-9 firmware (more than 1000000 bytes). Choose a firmware file.";
    QTest::newRow("no magic") << QByteArray("fwKR41") + QByteArray(100, '\0') << "%1 is not KL-9 firmware. Choose a firmware file.";
    QTest::newRow("magic without a header") << QByteArray("fwKR40\x04\x02", 8) << "%1 is not KL-9 firmware. Choose a firmware file.";
    QTest::newRow("empty") << QByteArray() << "%1 is not KL-9 firmware. Choose a firmware file.";
    QTest::newRow("missing file") << QByteArray("missing")
                                  << "Could not open %1: " + QString::fromLocal8Bit(std::strerror(ENOENT))
            + ". Choose another file.";
    // Opening a named pipe would wait for a writer for ever.
    QTest::newRow("named pipe") << QByteArray("fifo") << "Could not open %1: it is not a regular file. Choose another file.";
}

void tst_Service::firmwareFileChecks()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.efw"));
    if (content == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray image("left over");
    m_dialog->setFirmwareImage(&image);
    QSignalSpy start(m_dialog, &ServiceDialog::startFirmwareUpdate);
    // No: the question leaves the image for a later Yes and starts nothing.
    ModalBoxes boxes(QMessageBox::No);
    m_dialog->show();
    m_dialog->loadFirmwareFile(path);
    QCOMPARE(boxes.lastText(), message.arg(path));
    QCOMPARE(start.size(), 0);
    QVERIFY(m_dialog->isVisible());
    const bool accepted = message.startsWith("Are you sure");
    QCOMPARE(image, accepted ? content : QByteArray());

    if (accepted) {
        boxes.setAnswer(QMessageBox::Yes);
        m_dialog->loadFirmwareFile(path);
        QCOMPARE(start.size(), 1);
        QVERIFY(!m_dialog->isVisible());
    }
}

QTEST_MAIN(tst_Service)
#include "tst_service.moc"
