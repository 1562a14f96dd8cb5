// The unlock, lock password and mode dialogs as real widgets on the
// offscreen platform.
#include "service/enterpassworddialog.h"
#include "modalboxes.h"
#include "service/modedialog.h"
#include "service/passworddialog.h"
#include "textfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The tests compare these texts in full with the title and text of the box, so a message reworded
// in a dialog must be changed here too.
const QString PasswordError = QStringLiteral("Password error");
const QString PasswordTooLong = QStringLiteral("The password can be up to 20 characters long");
const QString PasswordCharacter = QStringLiteral("The password can only contain digits and Latin letters");
const QString Mismatch = QStringLiteral("The confirmation does not match the lock password");
const QString ModeError = QStringLiteral("Mode error");

// kind is the first column of the data rows. A kind that matches neither comparison gives the mode
// dialog, so a misspelt row would test the wrong dialog rather than fail here.
std::unique_ptr<QDialog> makeDialog(const QString &kind, double f)
{
    if (kind == QLatin1String("EnterPasswordDlg"))
        return std::make_unique<EnterPasswordDialog>(f);
    if (kind == QLatin1String("passwordDlg"))
        return std::make_unique<PasswordDialog>(f);
    return std::make_unique<ModeDialog>(f);
}

// What the dialog hands to its caller, not what its line edit holds: after a refusal or Cancel the
// tests expect an empty string here although text was typed. The last cast is not checked, so the
// dialog must be one of the three kinds.
QString acceptedText(const QDialog *dialog)
{
    if (const auto *unlock = qobject_cast<const EnterPasswordDialog *>(dialog))
        return unlock->password();
    if (const auto *lock = qobject_cast<const PasswordDialog *>(dialog))
        return lock->password();
    return qobject_cast<const ModeDialog *>(dialog)->mode();
}

// The lock password dialog takes the confirmation in its second line edit.
void enter(QDialog *dialog, const QString &typed, const QString &confirm)
{
    // Finding this object name is what tells the lock password dialog from the other two.
    auto *confirmEdit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_confirm_password"));
    if (confirmEdit) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_lock_password"))->setText(typed);
        confirmEdit->setText(confirm);
    } else {
        // A lookup without a name is unambiguous because form() checks that the unlock and mode
        // dialogs hold exactly one line edit.
        dialog->findChild<QLineEdit *>()->setText(typed);
    }
}

// click() runs the connected slots before it returns. A modal box opened by such a slot would
// block here, so whatever answers the box must be set up before this call.
void press(QDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

// A shown dialog of the kind with its entries filled and the button pressed.
std::unique_ptr<QDialog> answered(const QString &kind, const QString &typed, const QString &confirm,
                                  const char *button)
{
    std::unique_ptr<QDialog> dialog = makeDialog(kind, 1.0);
    // The dialog must be visible before the button is pressed, or a later check that it has closed
    // would pass without the button having done anything.
    dialog->show();
    enter(dialog.get(), typed, confirm);
    press(dialog.get(), button);
    return dialog;
}

} // namespace

class tst_PasswordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void lockLabelsFit_data();
    void lockLabelsFit();
    void input_data();
    void input();
    void cancel_data();
    void cancel();
    void errorBoxReused();
};

void tst_PasswordDialogs::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    // The sizes belong to the factor 1.5 that form() passes. Truncation matters for odd bases: 243
    // times 1.5 is 364.5 and gives 364, where rounding would give 365.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("texts"); // object name, then its text
    QTest::addColumn<QStringList>("passwordEdits");
    QTest::addColumn<QStringList>("plainEdits");

    // At 144 dots per inch, every product truncated.
    QTest::newRow("EnterPasswordDlg")
        << "EnterPasswordDlg" << "KL-9 Unlock" << QSize(364, 135)
        << QStringList({"label", "Enter Unlock Password:", "pushButton_Ok", "OK", "pushButton_Cancel", "Cancel"})
        << QStringList({"lineEdit_password"}) << QStringList();
    QTest::newRow("passwordDlg")
        << "passwordDlg" << "Lock Password" << QSize(664, 132)
        << QStringList({"label_lock_password", "Enter Lock Password:", "label_lock_password_2",
                        "Confirm Lock Password:", "pushButton_Ok", "OK", "pushButton_Cancel", "Cancel"})
        << QStringList({"lineEdit_lock_password", "lineEdit_confirm_password"}) << QStringList();
    QTest::newRow("modeDlg")
        << "modeDlg" << "Router Mode" << QSize(303, 160)
        << QStringList({"label", "Enter Mode:", "label_mode_form", "Up to 8 Latin letters and digits", "pushButton_Ok",
                        "OK", "pushButton_Cancel", "Cancel"})
        << QStringList() << QStringList({"lineEdit_mode"});
}

void tst_PasswordDialogs::form()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, passwordEdits);
    QFETCH(QStringList, plainEdits);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, 1.5);
    QTEST(dialog->windowTitle(), "title");
    // The same size is expected as minimum and maximum, which means the user cannot resize the
    // dialog.
    QTEST(dialog->minimumSize(), "size");
    QTEST(dialog->maximumSize(), "size");
    // Qt 5 gives dialogs this title bar button by default, so its absence has to be arranged by
    // the dialog itself.
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));

    // Names and texts alternate, hence the step of two; the list must have an even length. Reading
    // the "text" property serves labels and buttons alike without a cast.
    for (int i = 0; i < texts.size(); i += 2) {
        const QWidget *widget = dialog->findChild<QWidget *>(texts[i]);
        QVERIFY2(widget, qPrintable(texts[i]));
        QCOMPARE(widget->property("text").toString(), texts[i + 1]);
    }
    for (const QString &name : passwordEdits)
        QCOMPARE(dialog->findChild<QLineEdit *>(name)->echoMode(), QLineEdit::Password);
    for (const QString &name : plainEdits)
        QCOMPARE(dialog->findChild<QLineEdit *>(name)->echoMode(), QLineEdit::Normal);
    // Catches a line edit that no row names, which the two loops above would miss.
    QCOMPARE(dialog->findChildren<QLineEdit *>().size(), passwordEdits.size() + plainEdits.size());
    // The size is in points and stays 10 at factor 1.5. A font set in pixels would report -1 here.
    if (kind == QLatin1String("EnterPasswordDlg"))
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->font().pointSize(), 10);
}

// Each label's text stays inside the label and clear of the entry beside it.
void tst_PasswordDialogs::lockLabelsFit_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");

    for (const double f : {1.0, 1.5}) {
        // 96 dots per inch is factor 1.0, so the rows are named 96 and 144.
        const int dpi = int(96 * f);
        QTest::addRow("lock password label at %d dpi", dpi)
            << f << "label_lock_password" << "Enter Lock Password:" << "lineEdit_lock_password";
        QTest::addRow("confirm label clear of its entry at %d dpi", dpi)
            << f << "label_lock_password_2" << "Confirm Lock Password:" << "lineEdit_confirm_password";
    }
}

void tst_PasswordDialogs::lockLabelsFit()
{
    QFETCH(double, factor);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, entry);
    // Constructed before the dialog so that it is in place while the labels are built and
    // measured, and destroyed after it, since locals go in reverse order.
    const DesktopFont font(factor);
    PasswordDialog dialog(factor);
    const auto *shown = dialog.findChild<QLabel *>(label);
    QCOMPARE(shown->text(), text);

    const QRect room = TextFit::room(shown);
    const QRect drawn = TextFit::textRect(shown);
    QVERIFY2(room.contains(drawn), qPrintable(TextFit::sizes(drawn, room)));
    QVERIFY(dialog.rect().contains(shown->geometry()));
    // The label may overlap the entry's rectangle with its empty part; what counts is that the
    // drawn text does not.
    QVERIFY(!drawn.intersects(dialog.findChild<QLineEdit *>(entry)->geometry()));
}

void tst_PasswordDialogs::input_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("boxTitle"); // empty: no box
    QTest::addColumn<QString>("boxText");

    // Exactly 20 characters, the longest password accepted; twentyOne is the same with one more
    // valid character, so its length alone can cause the refusal.
    const QString twenty = QStringLiteral("aB3dE5gH7jK9mN1pQ3sT");
    const QString twentyOne = twenty + QLatin1Char('u');
    // Both hold a character that Unicode counts as a letter, so a check with
    // QChar::isLetterOrNumber() would let them through. The rows require that just the unaccented
    // Latin letters pass.
    const QString accented = QString::fromUtf8("caf\xc3\xa9");
    const QString cyrillic = QString::fromUtf8("\xd0\x96uk1");

    QTest::newRow("unlock: 20 letters and digits accepted as typed")
        << "EnterPasswordDlg" << twenty << QString() << true << QString() << QString();
    QTest::newRow("unlock: 21 characters refused with 20")
        << "EnterPasswordDlg" << twentyOne << QString() << false << PasswordError << PasswordTooLong;
    QTest::newRow("unlock: space refused")
        << "EnterPasswordDlg" << "open sesame" << QString() << false << PasswordError << PasswordCharacter;
    QTest::newRow("unlock: underscore refused")
        << "EnterPasswordDlg" << "open_1" << QString() << false << PasswordError << PasswordCharacter;
    QTest::newRow("unlock: accented letter refused")
        << "EnterPasswordDlg" << accented << QString() << false << PasswordError << PasswordCharacter;
    // An empty entry is not an error: OK leaves the dialog open and shows no box.
    QTest::newRow("unlock: empty entry ignored")
        << "EnterPasswordDlg" << QString() << QString() << false << QString() << QString();

    QTest::newRow("lock: 20 letters and digits accepted as typed")
        << "passwordDlg" << twenty << twenty << true << QString() << QString();
    QTest::newRow("lock: confirmation differing in case refused")
        << "passwordDlg" << "Secret1" << "secret1" << false << PasswordError << Mismatch;
    // This entry is both too long and different from its confirmation, 21 characters against 20,
    // so the expected text fixes the order: the comparison comes before the length.
    QTest::newRow("lock: mismatch named before the length")
        << "passwordDlg" << twentyOne << twenty << false << PasswordError << Mismatch;
    QTest::newRow("lock: mismatch named before the characters")
        << "passwordDlg" << "open_1" << "open1" << false << PasswordError << Mismatch;
    QTest::newRow("lock: 21 characters refused with 20")
        << "passwordDlg" << twentyOne << twentyOne << false << PasswordError << PasswordTooLong;
    QTest::newRow("lock: Cyrillic letter refused")
        << "passwordDlg" << cyrillic << cyrillic << false << PasswordError << PasswordCharacter;
    // The entries differ here too, yet no box is expected, so the test for an empty entry must
    // come before the comparison.
    QTest::newRow("lock: empty lock entry ignored despite a confirmation")
        << "passwordDlg" << QString() << "abc" << false << QString() << QString();

    QTest::newRow("mode: 8 letters and digits accepted as typed")
        << "modeDlg" << "Nav4Mode" << QString() << true << QString() << QString();
    // One character past the limit: "Nav4Mode" has 8 and is accepted above.
    QTest::newRow("mode: 9 characters refused with 8")
        << "modeDlg" << "Nav4Mode1" << QString() << false << ModeError << "The mode can be up to 8 characters long";
    QTest::newRow("mode: hyphen refused")
        << "modeDlg" << "NAV-1" << QString() << false << ModeError
        << "The mode can only contain digits and Latin letters";
    QTest::newRow("mode: empty entry ignored")
        << "modeDlg" << QString() << QString() << false << QString() << QString();
}

void tst_PasswordDialogs::input()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, confirm);
    QFETCH(bool, accepted);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    // Must exist before answered() presses OK, because the box opens and has to be answered inside
    // that call.
    ModalBoxes boxes;
    const std::unique_ptr<QDialog> dialog = answered(kind, typed, confirm, "pushButton_Ok");

    QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog->isVisible(), !accepted);
    // A refused entry must not reach the caller, even though the dialog stays open with the text
    // still typed in.
    QCOMPARE(acceptedText(dialog.get()), accepted ? typed : QString());
    // Exactly one box for a refusal: an entry with two faults must not bring up two messages.
    QCOMPARE(boxes.seen.size(), boxTitle.isEmpty() ? 0 : 1);
    if (!boxTitle.isEmpty()) {
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[0].title, boxTitle);
        QCOMPARE(boxes.seen[0].text, boxText);
    }
}

void tst_PasswordDialogs::cancel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");

    QTest::newRow("EnterPasswordDlg") << "EnterPasswordDlg" << "Secret1";
    QTest::newRow("passwordDlg") << "passwordDlg" << "Secret1";
    QTest::newRow("modeDlg") << "modeDlg" << "Nav4";
}

void tst_PasswordDialogs::cancel()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    ModalBoxes boxes;
    // The typed text is also the confirmation, so OK would have accepted these entries and the
    // rejection can come from Cancel alone.
    const std::unique_ptr<QDialog> dialog = answered(kind, typed, typed, "pushButton_Cancel");

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Rejected is also the result of a dialog nobody has answered, so this check is what shows
    // that Cancel closed it.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(acceptedText(dialog.get()), QString());
    QVERIFY(boxes.seen.isEmpty());
}

void tst_PasswordDialogs::errorBoxReused()
{
    // A QPointer turns null when its object is destroyed, which lets the checks below tell a
    // living box from a deleted one.
    QList<QPointer<QMessageBox>> shown;
    const auto answer = [&shown](QMessageBox *box) {
        shown.append(box);
        box->button(QMessageBox::Ok)->click();
    };
    auto dialog = std::make_unique<ModeDialog>(1.0);
    dialog->show();

    // Two different faults, a hyphen and then 9 characters, so the box is asked to show a second
    // message. The answer is set up anew in each round, before the press that opens the box.
    for (const QString &typed : {QStringLiteral("NAV-1"), QStringLiteral("Nav4Mode1")}) {
        onNextDialog<QMessageBox>(answer);
        enter(dialog.get(), typed, typed);
        press(dialog.get(), "pushButton_Ok");
    }

    QCOMPARE(shown.size(), 2);
    // The box must outlive its closing, or the next line could not compare the same object.
    QVERIFY(shown[0]);
    QCOMPARE(shown[1], shown[0]);
    // Without a parent the box is not deleted by Qt's object tree, so its end with the dialog,
    // checked last, depends on the dialog destroying it.
    QVERIFY(!shown[0]->parent());
    QVERIFY(dialog->isVisible());
    dialog.reset();
    QVERIFY(!shown[0]);
}

// Widgets need a QApplication, which this macro creates; QTEST_GUILESS_MAIN would provide just a
// QCoreApplication.
QTEST_MAIN(tst_PasswordDialogs)
#include "tst_passworddialogs.moc"
