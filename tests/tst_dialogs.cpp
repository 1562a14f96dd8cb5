// The channel option dialogs and the save-wait window as real widgets on the
// offscreen platform, and the list of filters that select a sentence.
#include "dialogs/deletesentencedialog.h"
#include "dialogs/filterdialog.h"
#include "dialogs/filterusage.h"
#include "dialogs/headereditdialog.h"
#include "modalboxes.h"
#include "widgets/palette.h"
#include "dialogs/smartfunctiondialog.h"
#include "dialogs/sentencenamedialog.h"
#include "dialogs/waitsavedialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Acts once on the first visible window of type T, from inside its own
// event loop.
template<typename T>
class DialogAnswer
{
public:
    // Create it before the call that opens the dialog: that call doesn't return until the dialog
    // closes. The timer looks every 10 ms and fires inside the dialog's own event loop, which is
    // how act gets to run at all. The lambda holds this, so the object has to stay where it is;
    // the connection ends with m_timer.
    explicit DialogAnswer(std::function<void(T *)> act)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, act] {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                auto *dialog = qobject_cast<T *>(w);
                if (dialog && dialog->isVisible()) {
                    // Stopped before act runs, because act may start an event loop of its own, and
                    // the next tick would then call it a second time.
                    m_timer.stop();
                    seen = true;
                    act(dialog);
                    return;
                }
            }
        });
        m_timer.start();
    }

    // Tells the test whether the dialog came up, which matters as much when it must not.
    bool seen = false;

private:
    QTimer m_timer;
};

// Finds the button by its object name. The name has to exist in the dialog, since the result isn't
// checked for null. click() does nothing on a disabled button.
void press(QWidget *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Enters the text as a paste would, so the length limit of the line edit applies.
void typeAndPressOk(QWidget *dialog, const QString &typed)
{
    auto *edit = dialog->findChild<QLineEdit *>();
    // Cleared first, because the header dialog opens with "AB" in the field, and a full field
    // would take nothing from insert().
    edit->clear();
    edit->insert(typed);
    press(dialog, "pushButton_ok");
}

// Column 1 holds the names and column 0 the check boxes. The names come in the order shown, so the
// result also serves to check the sorting.
QStringList rowNames(const QTableWidget *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->item(row, 1)->text();
    return names;
}

// The checked names from top to bottom, in the order shown and not in the order of the mask's
// bits.
QStringList checkedNames(const QTableWidget *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->checkState() == Qt::Checked)
            names << table->item(row, 1)->text();
    }
    return names;
}

// The name has to be in the table: for an unknown one value(0) is null and has no row. Names are
// looked up rather than row numbers, as sorting makes a row differ from its table entry.
void setChecked(QTableWidget *table, const QString &name, bool on)
{
    table->item(table->findItems(name, Qt::MatchExactly).value(0)->row(), 0)
        ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// f is the scale factor from 96 dots per inch. A kind that matches none of the names gives the
// smart function dialog, so a misspelt kind in a data row shows up as a wrong title or size, not
// as a missing dialog.
std::unique_ptr<QDialog> makeDialog(const QString &kind, double f)
{
    if (kind == QLatin1String("FilterDlg"))
        return std::make_unique<FilterDialog>(SentenceTable::defaults(), 0, true, f);
    if (kind == QLatin1String("SntDlg"))
        return std::make_unique<SentenceNameDialog>(f);
    if (kind == QLatin1String("HdrEditDlg"))
        return std::make_unique<HeaderEditDialog>(QString(), f);
    if (kind == QLatin1String("DelSentenceDlg"))
        return std::make_unique<DeleteSentenceDialog>(QStringLiteral("VTG"), QStringList(), f);
    return std::make_unique<SmartFunctionDialog>(0, true, f);
}

// The VTG bit (entry 4 of the default table).
constexpr quint32 Vtg = 1u << 4;

} // namespace

// The tests run on real dialogs, reached through the object names of their buttons and fields.
// Dialogs shown by the test itself are driven directly. Where a slot opens another one and blocks,
// a DialogAnswer set up beforehand answers it from inside, and ModalBoxes collects the message
// boxes in seen.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void channelDialogForms_data();
    void channelDialogForms();
    void controlsExplained_data();
    void controlsExplained();
    void filterTitle_data();
    void filterTitle();
    void headerValidation_data();
    void headerValidation();
    void sentenceValidation_data();
    void sentenceValidation();
    void filterShowsTable();
    void filterResult_data();
    void filterResult();
    void filterAdd_data();
    void filterAdd();
    void filterAddToFullTable();
    void filterSeenToFullTable();
    void filterDelete_data();
    void filterDelete();
    void smart_data();
    void smart();
    void waitSave_data();
    void waitSave();
    void usage_data();
    void usage();
};

void tst_Dialogs::channelDialogForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");

    // At 144 dots per inch, every product truncated.
    QTest::newRow("FilterDlg") << "FilterDlg" << "NMEA Filter" << QSize(390, 433);
    // Truncated means 115 here: a height of 77 gives 77 * 1.5 = 115.5, and rounding would make it
    // 116.
    QTest::newRow("SntDlg") << "SntDlg" << "Sentence" << QSize(336, 115);
    QTest::newRow("HdrEditDlg") << "HdrEditDlg" << "NMEA Header" << QSize(313, 112);
    QTest::newRow("DelSentenceDlg") << "DelSentenceDlg" << "NMEA Sentence" << QSize(555, 226);
    QTest::newRow("SmartDlg") << "SmartDlg" << "SMART" << QSize(213, 352);
}

void tst_Dialogs::channelDialogForms()
{
    QFETCH(QString, kind);
    // 144 / 96 = 1.5. A factor with a fraction shows whether the products are cut or rounded.
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, 1.5);
    QTEST(dialog->windowTitle(), "title");
    // Minimum and maximum are the same, so the user can't resize the dialog.
    QTEST(dialog->minimumSize(), "size");
    QTEST(dialog->maximumSize(), "size");
    QVERIFY(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
}

// Every control of the filter and smart function dialogs says what it does.
void tst_Dialogs::controlsExplained_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("filter") << "FilterDlg";
    QTest::newRow("smart function") << "SmartDlg";
}

void tst_Dialogs::controlsExplained()
{
    QFETCH(QString, kind);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, 1.0);
    // Counted so that the loop can't pass by finding nothing to check.
    int controls = 0;
    for (const QWidget *w : dialog->findChildren<QWidget *>()) {
        // Radio buttons and check boxes count as QAbstractButton too. findChildren() goes through
        // the whole tree, so it also returns widgets that Qt creates inside the controls.
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w)
            || qobject_cast<const QTableWidget *>(w);
        // Not the parts of the table, such as its corner button.
        const bool onForm = w->parentWidget() == dialog.get() || qobject_cast<const QGroupBox *>(w->parentWidget());
        // Left are the controls placed directly on the dialog or in one of its group boxes.
        if (!control || !onForm)
            continue;
        ++controls;
        // The object name in the message tells which control lacks its tool tip.
        QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->objectName()));
    }
    // A dialog whose controls were moved into another container would fail here instead of passing
    // unchecked.
    QVERIFY(controls >= 5);
}

void tst_Dialogs::filterTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Without a name there's no extra space before the comma; compare "output 3, channel 1" with
    // "output 3 AUTOPILOT, channel 1".
    QTest::newRow("unnamed port") << "" << "Filter - output 3, channel 1";
    QTest::newRow("named port") << "AUTOPILOT" << "Filter - output 3 AUTOPILOT, channel 1";
}

void tst_Dialogs::filterTitle()
{
    QFETCH(QString, name);
    FilterDialog dialog(SentenceTable::defaults(), 0, true, 1.0);
    // Output first, then channel, then the output's name. 3 and 1 differ, so swapped numbers would
    // show.
    dialog.setPlace(3, 1, name);
    QTEST(dialog.windowTitle(), "title");
}

void tst_Dialogs::headerValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("box");

    QTest::newRow("gp accepted as GP") << "gp" << true << "GP" << QString();
    QTest::newRow("g1 refused as not Latin") << "g1" << false << QString()
                                             << "An NMEA header has only Latin letters (A to Z).";
    // A letter, but not one of A to Z, so a check with QChar::isLetter() would wrongly let it
    // through. Upper case doesn't help it either.
    QTest::newRow("accented letter refused as not Latin") << QString::fromUtf8("g\xc3\xa9") << false << QString()
                                                          << "An NMEA header has only Latin letters (A to Z).";
    // Typed in small letters, so the comparison with KR has to come after the change to upper case
    // or ignore case.
    QTest::newRow("kr refused as reserved")
        << "kr" << false << QString() << "The NMEA header KR is reserved for the KL-9.";
    QTest::newRow("G refused as too short") << "G" << false << QString() << "An NMEA header has 2 characters.";
    // "1" breaks both rules, and the box names the length, which shows the order of the checks.
    // The test expects one box, not one for each broken rule.
    QTest::newRow("length checked before letters") << "1" << false << QString()
                                                   << "An NMEA header has 2 characters.";
    // The line edit cuts the text to "gp" before the check sees it, so there's no box about the
    // length.
    QTest::newRow("third typed letter dropped") << "gps" << true << "GP" << QString();
}

void tst_Dialogs::headerValidation()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    // Set up before OK is pressed, because the box of a refused header appears during that click.
    ModalBoxes boxes;
    HeaderEditDialog dialog(QStringLiteral("AB"), 1.0);
    dialog.show();
    QCOMPARE(dialog.findChild<QLineEdit *>()->text(), QString("AB"));

    typeAndPressOk(&dialog, typed);
    // A refused header leaves the dialog open for another try; an accepted one closes it.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // After a refusal text() is empty: neither the rejected text nor the "AB" the dialog was
    // opened with.
    QTEST(dialog.text(), "header");
    QCOMPARE(boxes.seen.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].title, QString("NMEA Header"));
        QCOMPARE(boxes.seen[0].text, box);
    }
}

void tst_Dialogs::sentenceValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("box");

    QTest::newRow("rmc accepted as RMC") << "rmc" << true << "RMC" << QString();
    QTest::newRow("two letters refused as too short") << "rm" << false << QString()
                                                      << "An NMEA sentence formatter has 3 characters.";
    // The length is right here, so the digit alone is the reason. The rules are those of the
    // header with three letters in place of two.
    QTest::newRow("digit refused as not Latin") << "rm1" << false << QString()
                                                << "An NMEA sentence formatter has only Latin letters (A to Z).";
    QTest::newRow("fourth typed letter dropped") << "rmcx" << true << "RMC" << QString();
}

void tst_Dialogs::sentenceValidation()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    ModalBoxes boxes;
    // Unlike the header dialog it takes no text to start from, because it's used to name a new
    // sentence.
    SentenceNameDialog dialog(1.0);
    dialog.show();

    typeAndPressOk(&dialog, typed);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // Empty after a refusal, as with the header dialog.
    QTEST(dialog.text(), "sentence");
    QCOMPARE(boxes.seen.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].title, QString("NMEA Sentence"));
        QCOMPARE(boxes.seen[0].text, box);
    }
}

void tst_Dialogs::filterShowsTable()
{
    // << binds tighter than |, so this sets bits 4 and 11, the entries of VTG and DBT.
    FilterDialog dialog(SentenceTable::defaults(), Vtg | 1u << 11, true, 1.5);
    dialog.show();
    const auto *table = dialog.findChild<QTableWidget *>();
    // The default names in the order of their entries, 0 to 11. The rows are sorted by name
    // instead, so a row number can't be used as a bit number: DBT is entry 11 but stands above
    // VTG, entry 4.
    QStringList sorted = {"RMC", "GGA", "GLL", "ZDA", "VTG", "HDT", "HDM", "HDG", "TTM", "VDO", "VDM", "DBT"};
    sorted.sort();
    QCOMPARE(rowNames(table), sorted);
    QCOMPARE(checkedNames(table), QStringList({"DBT", "VTG"}));
    QCOMPARE(table->currentRow(), 0);
    QVERIFY(dialog.findChild<QRadioButton *>("radioButton_black_list")->isChecked());

    QVERIFY(table->horizontalHeader()->isHidden());
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    // Cut like the dialog sizes: 25 * 1.5 = 37.5 becomes 37.
    QCOMPARE(table->columnWidth(0), 37);
    QCOMPARE(table->columnWidth(1), 90);
    // At least 30 * 1.5 = 45; the style or font may make the row taller.
    QVERIFY(table->rowHeight(0) >= 45);
    QCOMPARE(dialog.findChild<QGroupBox *>()->geometry(), QRect(198, 300, 180, 121));
}

void tst_Dialogs::filterResult_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<bool>("blackList");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QString>("listButton");
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<quint32>("resultMask");
    QTest::addColumn<bool>("resultBlackList");

    // 0x11 is bit 0 and bit 4, RMC and VTG.
    QTest::newRow("unchanged mask and list type come back")
        << 0x11u << true << QStringList() << QString() << "pushButton_ok" << 0x11u << true;
    QTest::newRow("checked rows give their entries' bits")
        << 0u << false << QStringList({"VTG", "DBT"}) << QString() << "pushButton_ok" << (Vtg | 1u << 11) << false;
    // The rows are toggled in the order VTG, DBT, and the mask is 0x10 | 0x800 = 0x810 whatever
    // their order.
    QTest::newRow("unchecked row clears its bit")
        << 0x11u << true << QStringList({"RMC"}) << QString() << "pushButton_ok" << Vtg << true;
    // Bit 20 has no row to be checked, so it's missing from the mask built from the rows: 1 | 1 <<
    // 20 comes back as 1.
    QTest::newRow("bit of an entry not in use dropped")
        << (1u | 1u << 20) << true << QStringList() << QString() << "pushButton_ok" << 1u << true;
    QTest::newRow("white list chosen")
        << 0u << true << QStringList() << "radioButton_white_list" << "pushButton_ok" << 0u << false;
    QTest::newRow("black list chosen")
        << 0u << false << QStringList() << "radioButton_black_list" << "pushButton_ok" << 0u << true;
    // Both the row and the list type are changed before Cancel, so the row shows that neither gets
    // through.
    QTest::newRow("Cancel keeps the given values")
        << 0x11u << true << QStringList({"RMC"}) << "radioButton_white_list" << "pushButton_cancel" << 0x11u << true;
}

void tst_Dialogs::filterResult()
{
    QFETCH(quint32, mask);
    QFETCH(bool, blackList);
    QFETCH(QStringList, toggled);
    QFETCH(QString, listButton);
    QFETCH(QString, closeButton);
    SentenceTable table = SentenceTable::defaults();
    // Left over from an earlier table: not in use, so never a row's entry.
    table.entries[20] = QStringLiteral("VTG");
    // The name was written straight into entries, so validMask still leaves entry 20 out. VTG is
    // now there twice, and its row has to stand for entry 4; taking the last match would give bit
    // 20.
    FilterDialog dialog(table, mask, blackList, 1.0);
    dialog.show();

    auto *rows = dialog.findChild<QTableWidget *>();
    // Flips the present state: RMC is checked with mask 0x11 and goes off, while VTG is off with
    // mask 0 and goes on.
    for (const QString &name : toggled)
        setChecked(rows, name, !checkedNames(rows).contains(name));
    if (!listButton.isEmpty())
        dialog.findChild<QRadioButton *>(listButton)->click();
    press(&dialog, qPrintable(closeButton));

    QCOMPARE(dialog.result() == QDialog::Accepted, closeButton == QLatin1String("pushButton_ok"));
    QTEST(dialog.mask(), "resultMask");
    QTEST(dialog.blackList(), "resultBlackList");
    // Checking rows changes the mask alone. The table belongs to all filters, so it must come back
    // as it was and not be reported as changed.
    QVERIFY(dialog.table() == table);
    QVERIFY(!dialog.tableChanged());
}

void tst_Dialogs::filterAdd_data()
{
    QTest::addColumn<QString>("typed"); // empty: Cancel
    // The entry emptied before the dialog opens, or -1 for none.
    QTest::addColumn<int>("freed");
    QTest::addColumn<int>("addedAt");
    QTest::addColumn<QString>("box");

    // Entries 0 to 11 are taken by the defaults, so the first free one is 12.
    QTest::newRow("aam added as AAM after the defaults") << "aam" << -1 << 12 << QString();
    // Entry 3 is emptied beforehand and is reused, although 12 is free as well.
    QTest::newRow("lowest free entry taken") << "aam" << 3 << 3 << QString();
    // Compared after the change to upper case, so "dbt" meets the existing DBT.
    QTest::newRow("dbt refused as existing DBT") << "dbt" << -1 << -1 << "The NMEA sentence DBT already exists.";
    QTest::newRow("Cancel adds nothing") << QString() << -1 << -1 << QString();
}

void tst_Dialogs::filterAdd()
{
    QFETCH(QString, typed);
    QFETCH(int, freed);
    QFETCH(int, addedAt);
    QFETCH(QString, box);
    SentenceTable table = SentenceTable::defaults();
    table.setEntry(freed, QString());
    FilterDialog dialog(table, 0, true, 1.0);
    const auto *rows = dialog.findChild<QTableWidget *>();
    // Taken after an entry may have been freed, so one more row is right in both cases.
    const int rowCount = rows->rowCount();

    ModalBoxes boxes;
    // Has to exist before the slot is called, as slotButAddClicked() returns only after the name
    // dialog has closed.
    DialogAnswer<SentenceNameDialog> name([typed](SentenceNameDialog *ask) {
        if (typed.isEmpty())
            press(ask, "pushButton_cancel");
        else
            typeAndPressOk(ask, typed);
    });
    dialog.slotButAddClicked();
    QVERIFY(name.seen);

    QCOMPARE(boxes.seen.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(boxes.seen[0].title, QString("NMEA Sentence"));
        QCOMPARE(boxes.seen[0].text, box);
    }
    // A refused name and Cancel end the same way: the table, its changed flag and the rows stay as
    // they were.
    if (addedAt < 0) {
        QVERIFY(dialog.table() == table);
        QVERIFY(!dialog.tableChanged());
        QCOMPARE(rows->rowCount(), rowCount);
        return;
    }
    // The entry number is checked and not just the name, because it decides which mask bit the
    // sentence gets in the filters.
    QCOMPARE(dialog.table().entries[addedAt], QString("AAM"));
    QVERIFY(dialog.table().inUse(addedAt));
    QVERIFY(dialog.tableChanged());
    QCOMPARE(rows->rowCount(), rowCount + 1);
    // The new row becomes the current one but stays unchecked, so adding a sentence doesn't change
    // what this filter selects.
    QCOMPARE(rows->item(rows->currentRow(), 1)->text(), QString("AAM"));
    QCOMPARE(rows->item(rows->currentRow(), 0)->checkState(), Qt::Unchecked);
    // AAM has the highest entry in the first data row, yet it must appear at its place in the
    // alphabet.
    QStringList sorted = rowNames(rows);
    sorted.sort();
    QCOMPARE(rowNames(rows), sorted);
}

void tst_Dialogs::filterAddToFullTable()
{
    SentenceTable table;
    // Fills each entry with a different name of three letters: 0 gives QAA, 25 gives QAZ, 26 gives
    // QBA. Equal names could be refused as duplicates and hide the check for space.
    for (int i = 0; i < Kl9::TableSize; ++i)
        table.setEntry(i, QString("Q%1%2").arg(QChar('A' + i / 26)).arg(QChar('A' + i % 26)));
    FilterDialog dialog(table, 0, true, 1.0);

    ModalBoxes boxes;
    // Not expected to be used. If the name dialog did open, Cancel would close it and the test
    // would fail on seen instead of hanging.
    DialogAnswer<SentenceNameDialog> name([](SentenceNameDialog *ask) { press(ask, "pushButton_cancel"); });
    dialog.slotButAddClicked();

    // The space is checked before the user is asked for a name.
    QVERIFY(!name.seen);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("Add new sentence"));
    QCOMPARE(boxes.seen[0].text, QString("Not enough space for the new NMEA sentence"));
    QVERIFY(dialog.table() == table);
    QVERIFY(!dialog.tableChanged());
}

// A sentence the survey saw goes into the table like one typed in, with the
// same refusal when the table is full; without a survey nothing is offered.
void tst_Dialogs::filterSeenToFullTable()
{
    FilterDialog unseen(SentenceTable::defaults(), 0, true, 1.0);
    unseen.offerSeen("input port 0", {});
    // With nothing to offer, the table keeps Qt's default policy and no menu of seen sentences is
    // attached.
    QCOMPARE(unseen.findChild<QTableWidget *>()->contextMenuPolicy(), Qt::DefaultContextMenu);

    SentenceTable table;
    // The same filling as in filterAddToFullTable(), and RSA isn't among the names because they
    // begin with Q.
    for (int i = 0; i < Kl9::TableSize; ++i)
        table.setEntry(i, QString("Q%1%2").arg(QChar('A' + i / 26)).arg(QChar('A' + i % 26)));
    FilterDialog dialog(table, 0, true, 1.0);
    dialog.offerSeen("input port 6 AUTOPLT", {{"RSA", 2.0}});
    QCOMPARE(dialog.findChild<QTableWidget *>()->contextMenuPolicy(), Qt::CustomContextMenu);
    QMenu *menu = dialog.seenMenu();
    // Taken from the end, since other entries may stand above the sentences. data() carries the
    // bare name, while the text also shows the rate with one decimal.
    QAction *rsa = menu->actions().last();
    QCOMPARE(rsa->data().toString(), QString("RSA"));
    QCOMPARE(rsa->text(), QString("RSA   2.0 a second"));

    ModalBoxes boxes;
    // Triggering the action adds the sentence without a name dialog, and the refusal box comes up
    // during this call.
    rsa->trigger();
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("Add new sentence"));
    QCOMPARE(boxes.seen[0].text, QString("Not enough space for the new NMEA sentence"));
    QVERIFY(dialog.table() == table);
    QVERIFY(!dialog.tableChanged());
}

void tst_Dialogs::filterDelete_data()
{
    QTest::addColumn<QString>("current"); // empty: no current row
    QTest::addColumn<QStringList>("usage");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("deleted");

    // The same form of line that filterUsage() builds; here they're just fed in through
    // setUsageList().
    const QStringList used = {"Output Port 2 -> input channel 11", "Output Port 5 -> input channel 3"};
    QTest::newRow("unused: question box, Ok deletes") << "VTG" << QStringList() << true << true;
    QTest::newRow("unused: question box, Cancel keeps") << "VTG" << QStringList() << false << false;
    QTest::newRow("used: usage listed, Ok deletes") << "VTG" << used << true << true;
    QTest::newRow("used: usage listed, Cancel keeps") << "VTG" << used << false << false;
    // The answer is Ok, so if something were asked after all, the deletion would go through and be
    // noticed.
    QTest::newRow("no current row: nothing asked") << QString() << QStringList() << true << false;
}

void tst_Dialogs::filterDelete()
{
    QFETCH(QString, current);
    QFETCH(QStringList, usage);
    QFETCH(bool, answerOk);
    QFETCH(bool, deleted);
    FilterDialog dialog(SentenceTable::defaults(), 0, true, 1.0);
    auto *rows = dialog.findChild<QTableWidget *>();
    // A current row is set when the dialog opens, so it has to be taken away for this case.
    if (current.isEmpty())
        rows->setCurrentCell(-1, -1);
    else
        rows->setCurrentItem(rows->findItems(current, Qt::MatchExactly).value(0));

    QList<uint> asked;
    // Stands in for the owner of the configuration. The dialog emits the mask and needs the list
    // at once; the connection is direct within one thread, so setUsageList() has run by the time
    // the emit returns.
    connect(&dialog, &FilterDialog::signal_reqest_list, this, [&](uint mask) {
        asked << mask;
        dialog.setUsageList(usage);
    });
    // Either a message box or the list dialog will ask, depending on usage. Both are prepared with
    // the same answer, and the checks below tell which one appeared.
    ModalBoxes boxes(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
    QString question;
    QString listed;
    // The texts are copied before the button is pressed, as the dialog may not outlive its
    // closing.
    DialogAnswer<DeleteSentenceDialog> ask([&](DeleteSentenceDialog *d) {
        question = d->findChild<QLabel *>("label_question")->text();
        listed = d->findChild<QPlainTextEdit *>()->toPlainText();
        press(d, answerOk ? "pushButton_ok" : "pushButton_cancel");
    });
    dialog.slotButDelClicked();

    if (current.isEmpty()) {
        QVERIFY(asked.isEmpty());
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(!ask.seen);
    } else {
        // Asked exactly once, with the bit of the current row's entry: 1 << 4 for VTG.
        QCOMPARE(asked, QList<uint>({Vtg}));
    }
    // Used nowhere else: a plain question box is enough, and the list dialog stays away.
    if (!current.isEmpty() && usage.isEmpty()) {
        QVERIFY(!ask.seen);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
        QCOMPARE(boxes.seen[0].title, QString("NMEA Sentence"));
        QCOMPARE(boxes.seen[0].text, QString("Delete the NMEA sentence 'VTG'?"));
    }
    // In use elsewhere: the list dialog replaces the question box, so the user isn't asked twice.
    if (!usage.isEmpty()) {
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(ask.seen);
        QCOMPARE(question,
                 QString("The NMEA sentence 'VTG' is used in other filters.\n"
                         "Are you sure you want to delete it from all filters?"));
        // Every line ends with a newline, the last one included.
        QCOMPARE(listed, usage.join('\n') + '\n');
    }

    QCOMPARE(dialog.tableChanged(), deleted);
    QCOMPARE(rows->findItems("VTG", Qt::MatchExactly).isEmpty(), deleted);
    // Deleting empties entry 4 and takes its bit out of validMask: 0xFFF & ~0x10 = 0xFEF. The
    // entries after it don't move up, since the bits in the masks of other filters would then mean
    // other sentences.
    QCOMPARE(dialog.table().inUse(4), !deleted);
    QCOMPARE(dialog.table().entries[4].isEmpty(), deleted);
    QCOMPARE(dialog.table().validMask, deleted ? 0xFFFu & ~Vtg : 0xFFFu);
}

void tst_Dialogs::smart_data()
{
    QTest::addColumn<uchar>("code");
    QTest::addColumn<bool>("aisAllowed");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("aisEnabled");
    QTest::addColumn<int>("chosen"); // -1: none clicked
    QTest::addColumn<uchar>("result");

    QTest::newRow("current code checked") << uchar(3) << true << 3 << true << -1 << uchar(3);
    // 5 is the highest code with a button. A greater one shows OFF, and OK then returns 0, not the
    // 9 that was given.
    QTest::newRow("code above 5 checks OFF") << uchar(9) << true << 0 << true << -1 << uchar(0);
    // Just the AIS button depends on this flag; the current code 1 is shown and returned as usual.
    QTest::newRow("AIS disabled when not allowed") << uchar(1) << false << 1 << false << -1 << uchar(1);
    QTest::newRow("AIS chosen when allowed") << uchar(0) << true << 0 << true << 5 << uchar(5);
    QTest::newRow("GPS chosen over DEPTH") << uchar(3) << false << 3 << false << 1 << uchar(1);
}

void tst_Dialogs::smart()
{
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(uchar, code);
    QFETCH(bool, aisAllowed);
    SmartFunctionDialog dialog(code, aisAllowed, 1.0);
    dialog.show();

    QStringList texts;
    // The number in the button's name is the code it stands for. Comparing each with shown proves
    // that exactly one is checked.
    for (int id = 0; id < 6; ++id) {
        const auto *button = dialog.findChild<QRadioButton *>(QString("radioButton_smart_%1").arg(id));
        texts << button->text();
        QCOMPARE(button->isChecked(), id == shown);
    }
    QCOMPARE(texts, QStringList({"OFF", "GPS", "HEADING", "DEPTH", "ARPA", "AIS"}));
    QTEST(dialog.findChild<QRadioButton *>("radioButton_smart_5")->isEnabled(), "aisEnabled");

    // With -1 nothing is clicked, so OK returns the code that was checked on opening.
    if (chosen >= 0)
        dialog.findChild<QRadioButton *>(QString("radioButton_smart_%1").arg(chosen))->click();
    press(&dialog, "pushButton_ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QTEST(dialog.code(), "result");
}

void tst_Dialogs::waitSave_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QRect>("label2");

    QTest::newRow("design size at 96 dpi") << 1.0 << QSize(250, 77) << QRect(8, 16, 234, 20) << QRect(8, 40, 234, 20);
    // The height is cut, 77 * 1.5 = 115.5 to 115; the label rectangles come out whole, such as 234
    // * 1.5 = 351.
    QTest::newRow("scaled at 144 dpi") << 1.5 << QSize(375, 115) << QRect(12, 24, 351, 30) << QRect(12, 60, 351, 30);
}

void tst_Dialogs::waitSave()
{
    QFETCH(double, factor);
    WaitSaveDialog dialog(factor);
    dialog.show();

    QCOMPARE(dialog.objectName(), QString("WaitSaveDlg"));
    // A tool tip window has no frame or buttons, so the user can't close it while the save runs.
    QCOMPARE(dialog.windowType(), Qt::ToolTip);
    QCOMPARE(dialog.windowTitle(), QString("Saving Rules"));
    QTEST(dialog.size(), "size");
    QTEST(dialog.minimumSize(), "size");
    QTEST(dialog.maximumSize(), "size");
    QVERIFY(dialog.autoFillBackground());
    // Checked for each colour group, because a palette set for one group would lose the red when
    // the window isn't active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(dialog.palette().color(group, QPalette::Window), Palette::WaitSaveRed);
        QCOMPARE(dialog.palette().color(group, QPalette::Base), QColor(Qt::white));
    }
    QCOMPARE(dialog.font().pointSize(), 10);
    const auto *label = dialog.findChild<QLabel *>("label");
    const auto *label2 = dialog.findChild<QLabel *>("label_2");
    QCOMPARE(label->text(), QString("Saving the rules in the EEPROM"));
    QCOMPARE(label2->text(), QString("Please wait..."));
    QTEST(label->geometry(), "label");
    QTEST(label2->geometry(), "label2");

    // The slot that ends the wait; there's no button for it, and it closes the dialog as accepted.
    dialog.slotExitDlg();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void tst_Dialogs::usage_data()
{
    // In both lists x is the output port and y the input channel.
    QTest::addColumn<QList<QPoint>>("filtered");   // (port, channel), filter on, VTG selected
    QTest::addColumn<QList<QPoint>>("unfiltered"); // (port, channel), filter off, VTG selected
    QTest::addColumn<quint32>("asked");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("VTG on output 5 channel 3 listed")
        << QList<QPoint>({{5, 3}}) << QList<QPoint>() << Vtg << QStringList({"Output Port 5 -> input channel 3"});
    // The mask still holds VTG, but a filter that's off doesn't use it, so the channel doesn't
    // count.
    QTest::newRow("channel with filter off not listed")
        << QList<QPoint>() << QList<QPoint>({{5, 3}}) << Vtg << QStringList();
    // The rule selects VTG, bit 4, and the question is about bit 11, so nothing is shared.
    QTest::newRow("other sentence not listed")
        << QList<QPoint>({{5, 3}}) << QList<QPoint>() << (1u << 11) << QStringList();
    // Asks about bits 0 and 4 while the rule has bit 4 alone; one common bit is enough.
    QTest::newRow("any shared bit listed")
        << QList<QPoint>({{11, 11}}) << QList<QPoint>() << (Vtg | 1u)
        << QStringList({"Output Port 11 -> input channel 11"});
    // Given out of order on purpose. Channel 1 comes before 11 by number, and port 3 is missing
    // because its filter is off.
    QTest::newRow("port first, then channel, ascending")
        << QList<QPoint>({{7, 0}, {2, 11}, {2, 1}}) << QList<QPoint>({{3, 3}}) << Vtg
        << QStringList({"Output Port 2 -> input channel 1", "Output Port 2 -> input channel 11",
                        "Output Port 7 -> input channel 0"});
}

void tst_Dialogs::usage()
{
    QFETCH(QList<QPoint>, filtered);
    QFETCH(QList<QPoint>, unfiltered);
    QFETCH(quint32, asked);
    RouterConfig config;
    for (const QPoint &at : filtered) {
        config.outputs[at.x()].rules[at.y()].filterEnabled = true;
        config.outputs[at.x()].rules[at.y()].filterMask = Vtg;
    }
    // Sets the mask but leaves filterEnabled at its default, which is what makes these rules the
    // ones with the filter off.
    for (const QPoint &at : unfiltered)
        config.outputs[at.x()].rules[at.y()].filterMask = Vtg;

    QTEST(filterUsage(config, asked), "lines");
}

// Widgets need a QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
