/*
 * Edits one channel's sentence filter together with a working copy of the sentence table. Bit i of
 * a mask stands for table entry i, but the list is sorted by name, so rowOf and entryIndex join
 * rows and entries by name. Adding and deleting change m_working and the list together and set
 * m_changed. The check marks alone hold the choice of sentences until OK turns them into
 * m_editedMask. Before a deletion the dialog asks by signal which filters use the sentence, and a
 * context menu can offer sentences seen on an input.
 */
#include "dialogs/filterdialog.h"

#include "dialogs/deletesentencedialog.h"
#include "widgets/form.h"
#include "widgets/scaling.h"
#include "dialogs/sentencenamedialog.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

constexpr int CheckColumn = 0;
constexpr int NameColumn = 1;
// Size of the form before scaling and without the hint line, whose height is added only when the
// hint is shown.
constexpr int DesignWidth = 260;
constexpr int DesignHeight = 289;
// The line under the form that says where the survey's sentences are.
constexpr int HintHeight = 52;

} // namespace

FilterDialog::FilterDialog(const SentenceTable &table, quint32 mask, bool blackList, double f, QWidget *parent)
    : QDialog(parent)
    , m_factor(f)
    , m_working(table)
    , m_editedMask(mask)
    , m_black(blackList)
{
    setWindowTitle(tr("NMEA Filter"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    m_sentences = Form::place(new QTableWidget(0, 2, this), "tableWidget_sentences", 8, 8, 116, 273);
    m_sentences->horizontalHeader()->hide();
    m_sentences->verticalHeader()->hide();
    m_sentences->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sentences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sentences->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sentences->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sentences->verticalHeader()->setMinimumSectionSize(Scaling::scaled(30, f));
    m_sentences->verticalHeader()->setDefaultSectionSize(Scaling::scaled(30, f));
    // The style's minimum would widen the check box column once shown.
    m_sentences->horizontalHeader()->setMinimumSectionSize(Scaling::scaled(25, f));
    m_sentences->setColumnWidth(CheckColumn, Scaling::scaled(25, f));
    m_sentences->setColumnWidth(NameColumn, Scaling::scaled(60, f));
    // Used entries may have gaps between them, so the bit is taken by entry index and not by row.
    // A mask of 5, binary 101, checks entries 0 and 2.
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (m_working.inUse(i))
            addRow(m_working.entries[i], mask >> i & 1u);
    }
    // From here on a row number says nothing about the entry index.
    m_sentences->sortItems(NameColumn, Qt::AscendingOrder);
    if (m_sentences->rowCount() > 0)
        m_sentences->setCurrentCell(0, NameColumn);

    m_sentences->setToolTip(sentencesToolTip());

    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_ok", 132, 8, 120, 30);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 132, 46, 120, 30);
    auto *add = Form::place(new QPushButton(tr("Add\nSentence"), this), "pushButton_add", 132, 94, 120, 40);
    auto *del = Form::place(new QPushButton(tr("Delete\nSentence"), this), "pushButton_delete", 132, 142, 120, 40);

    auto *type = Form::place(new QGroupBox(tr("Filter type"), this), "groupBox_filter_type", 132, 200, 120, 81);
    m_whiteList = Form::place(new QRadioButton(tr("White List"), type), "radioButton_white_list", 8, 24, 106, 20);
    auto *blackButton =
        Form::place(new QRadioButton(tr("Black List"), type), "radioButton_black_list", 8, 50, 106, 20);
    (blackList ? blackButton : m_whiteList)->setChecked(true);
    // Starts at 287 and is 48 high, so it ends at 335, inside the 341 that the dialog has once
    // offerSeen has made it taller.
    m_seenHint = Form::place(new QLabel(this), "label_seen_hint", 8, DesignHeight - 2, 244, HintHeight - 4);
    m_seenHint->setWordWrap(true);
    m_seenHint->hide();

    ok->setToolTip(tr("Keep the checked sentences and the filter type for this channel"));
    cancel->setToolTip(tr("Close without changing the filter or the sentence table"));
    add->setToolTip(tr("Add a sentence name (three letters, as GGA) to the sentence table that all filters share"));
    del->setToolTip(tr("Delete the selected sentence from the table, and so from every filter that uses it"));
    type->setToolTip(tr("Whether the checked sentences are the only ones passed or the ones dropped"));
    m_whiteList->setToolTip(tr("White list: pass only the checked sentences"));
    blackButton->setToolTip(tr("Black list: pass every sentence but the checked ones"));

    connect(ok, &QPushButton::clicked, this, &FilterDialog::slotButOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &FilterDialog::slotButAddClicked);
    connect(del, &QPushButton::clicked, this, &FilterDialog::slotButDelClicked);
    // Follows the last placed widget, the hidden hint included, but sizes the dialog without room
    // for the hint.
    Form::scale(this, DesignWidth, DesignHeight, f);
}

// Mentions the right click only once offerSeen has set a source, since before that there is no
// menu.
QString FilterDialog::sentencesToolTip() const
{
    const QString table = tr("The sentences of the shared table; the checked ones are this filter's.");
    return m_seenSource.isEmpty() ? table
                                  : table + QLatin1Char(' ')
            + tr("Right-click to pick one the input survey saw on %1.").arg(m_seenSource);
}

// An empty port name selects the shorter title: output 2, channel 1 gives "Filter - output 2,
// channel 1".
void FilterDialog::setPlace(int outputPort, int channel, const QString &portName)
{
    setWindowTitle(portName.isEmpty()
                       ? tr("Filter - output %1, channel %2").arg(outputPort).arg(channel)
                       : tr("Filter - output %1 %2, channel %3").arg(outputPort).arg(portName).arg(channel));
}

// Builds the mask anew from the check marks. Checked names at entries 1 and 4 give 2 + 16 = 18,
// wherever their rows stand. The shift needs entry to stay below 32, the width of the mask. Cancel
// does not come here, so the mask and the filter type then keep the values given to the
// constructor.
void FilterDialog::slotButOkClicked()
{
    m_black = !m_whiteList->isChecked();
    m_editedMask = 0;
    for (int row = 0; row < m_sentences->rowCount(); ++row) {
        if (m_sentences->item(row, CheckColumn)->checkState() != Qt::Checked)
            continue;
        const int entry = entryIndex(m_sentences->item(row, NameColumn)->text());
        if (entry >= 0)
            m_editedMask |= 1u << entry;
    }
    accept();
}

// Gives the lowest unused index, so the place of a deleted sentence is filled again first. It
// tells the user about a full table itself; callers just stop on -1.
int FilterDialog::freeEntry()
{
    int free = 0;
    while (free < Kl9::TableSize && m_working.inUse(free))
        ++free;
    if (free < Kl9::TableSize)
        return free;
    QMessageBox::information(this, tr("Add new sentence"), tr("Not enough space for the new NMEA sentence"));
    return -1;
}

// Expects an unused index and a name that is not in the table yet. The row starts unchecked,
// because a sentence added to the shared table is not yet part of this filter.
void FilterDialog::addEntry(int free, const QString &name)
{
    m_changed = true;
    m_working.setEntry(free, name);
    const QTableWidgetItem *added = addRow(name, false);
    m_sentences->sortItems(NameColumn, Qt::AscendingOrder);
    // The sort may have moved the new row, so its number is asked from the item and not remembered
    // from before.
    m_sentences->setCurrentCell(added->row(), NameColumn);
}

// Looks for room before asking for the name, so nobody types one that cannot be stored.
void FilterDialog::slotButAddClicked()
{
    const int free = freeEntry();
    if (free < 0)
        return;

    SentenceNameDialog ask(m_factor);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.text();
    if (entryIndex(name) >= 0) {
        QMessageBox::information(this, tr("NMEA Sentence"), tr("The NMEA sentence %1 already exists.").arg(name));
        return;
    }
    addEntry(free, name);
}

void FilterDialog::offerSeen(const QString &source, const QList<FormatterRate> &rates)
{
    m_seenSource = source;
    m_seen = rates;
    // With nothing seen, the hint stays hidden and no menu is set up.
    if (m_seen.isEmpty())
        return;
    m_sentences->setToolTip(sentencesToolTip());
    m_seenHint->setText(tr("Right-click the list to pick a sentence the input survey saw on %1.").arg(source));
    // isHidden() reports the label's own state. isVisible() would also be false while the dialog
    // itself is not shown yet.
    if (m_seenHint->isHidden()) {
        m_seenHint->show();
        // The width is already scaled and is kept; the height is computed from the design, (289 +
        // 52) times the factor.
        setFixedSize(width(), Scaling::scaled(DesignHeight + HintHeight, m_factor));
    }
    m_sentences->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sentences, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Built for each request, so that the marks in the menu match the list as it is at that
        // moment.
        QMenu *menu = seenMenu();
        // A table reports the position in its viewport's coordinates, so the viewport has to map
        // it.
        menu->exec(m_sentences->viewport()->mapToGlobal(at));
        menu->deleteLater();
    });
}

// The caller deletes the menu. A sentence that is in the list but unchecked is still offered,
// since choosing it checks its row; one already checked is shown ticked and cannot be chosen.
QMenu *FilterDialog::seenMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu_seen_sentences"));
    menu->addSection(tr("Seen on %1").arg(m_seenSource));
    for (const FormatterRate &rate : m_seen) {
        QAction *add = menu->addAction(tr("%1   %2 a second").arg(rate.formatter).arg(rate.linesPerSecond, 0, 'f', 1));
        add->setData(rate.formatter);
        const int row = rowOf(rate.formatter);
        // Already on the list: nothing to add.
        if (row >= 0 && m_sentences->item(row, CheckColumn)->checkState() == Qt::Checked) {
            add->setCheckable(true);
            add->setChecked(true);
            add->setEnabled(false);
            continue;
        }
        // The lambda needs its own copy, as it runs after the loop has ended.
        const QString formatter = rate.formatter;
        connect(add, &QAction::triggered, this, [this, formatter] { slotAddSeen(formatter); });
    }
    return menu;
}

// Goes further than the Add button: the sentence is put into the table if it is missing and is
// then also checked for this filter. A text that is no formatter is ignored, and a full table ends
// the attempt.
void FilterDialog::slotAddSeen(const QString &formatter)
{
    if (!Kl9::isFormatter(formatter))
        return;
    if (entryIndex(formatter) < 0) {
        const int free = freeEntry();
        if (free < 0)
            return;
        addEntry(free, formatter);
    }
    // Looked up only now, because addEntry sorts the list. The row is there in both cases, as
    // table and list are changed together.
    const int row = rowOf(formatter);
    m_sentences->item(row, CheckColumn)->setCheckState(Qt::Checked);
    m_sentences->setCurrentCell(row, NameColumn);
}

// The result holds until the next sort or removal of a row, so it should not be stored.
int FilterDialog::rowOf(const QString &name) const
{
    for (int row = 0; row < m_sentences->rowCount(); ++row) {
        if (m_sentences->item(row, NameColumn)->text() == name)
            return row;
    }
    return -1;
}

void FilterDialog::slotButDelClicked()
{
    const int row = m_sentences->currentRow();
    if (row < 0)
        return;
    const QString name = m_sentences->item(row, NameColumn)->text();
    const int entry = entryIndex(name);
    if (entry < 0)
        return;

    // A list left from an earlier question belongs to another sentence.
    m_usage.clear();
    // The argument is a mask with one bit, 8 for entry 3. The receiver must fill m_usage before
    // emit returns, which takes a direct connection; if it stays empty, the plain question below
    // is asked.
    emit signal_reqest_list(1u << entry);
    if (!m_usage.isEmpty()) {
        DeleteSentenceDialog ask(name, m_usage, m_factor);
        if (ask.exec() == QDialog::Accepted)
            deleteRow(row, entry);
        return;
    }
    if (QMessageBox::question(this, tr("NMEA Sentence"), tr("Delete the NMEA sentence '%1'?").arg(name),
                              QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        deleteRow(row, entry);
}

// Skips unused entries, so that a name left in one could not match. Names are compared exactly,
// with upper and lower case distinct.
int FilterDialog::entryIndex(const QString &name) const
{
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (m_working.inUse(i) && m_working.entries[i] == name)
            return i;
    }
    return -1;
}

// Appends the row and leaves the sorting to the caller, so the constructor can fill the list and
// sort once. The name item is returned because it still knows its row after a sort.
QTableWidgetItem *FilterDialog::addRow(const QString &name, bool checked)
{
    const int row = m_sentences->rowCount();
    m_sentences->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_sentences->setItem(row, CheckColumn, check);
    auto *text = new QTableWidgetItem(name);
    text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_sentences->setItem(row, NameColumn, text);
    return text;
}

// row and entry must belong to the same sentence; the caller gets entry from the name in that row.
void FilterDialog::deleteRow(int row, int entry)
{
    m_changed = true;
    // Collects the deleted entries as a mask. A bit stays set even if addEntry later gives the
    // place to another sentence.
    m_deleted |= 1u << entry;
    m_sentences->removeRow(row);
    m_working.setEntry(entry, QString());
}
