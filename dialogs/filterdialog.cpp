#include "dialogs/filterdialog.h"

#include "dialogs/deletesentencedialog.h"
#include "widgets/form.h"
#include "widgets/scaling.h"
#include "dialogs/sentencenamedialog.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

constexpr int CheckColumn = 0;
constexpr int NameColumn = 1;

} // namespace

FilterDialog::FilterDialog(const SentenceTable &table, quint32 mask, bool blackList, double f, QWidget *parent)
    : QDialog(parent)
    , factor(f)
    , working(table)
    , editedMask(mask)
    , black(blackList)
{
    setWindowTitle(tr("NMEA Filter"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    sentences = Form::place(new QTableWidget(0, 2, this), "tableWidget_sentences", 8, 8, 116, 273);
    sentences->horizontalHeader()->hide();
    sentences->verticalHeader()->hide();
    sentences->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sentences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sentences->setSelectionMode(QAbstractItemView::SingleSelection);
    sentences->setSelectionBehavior(QAbstractItemView::SelectRows);
    sentences->verticalHeader()->setMinimumSectionSize(Scaling::scaled(30, f));
    sentences->verticalHeader()->setDefaultSectionSize(Scaling::scaled(30, f));
    // The style's minimum would widen the check box column once shown.
    sentences->horizontalHeader()->setMinimumSectionSize(Scaling::scaled(25, f));
    sentences->setColumnWidth(CheckColumn, Scaling::scaled(25, f));
    sentences->setColumnWidth(NameColumn, Scaling::scaled(60, f));
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (working.inUse(i))
            addRow(working.entries[i], mask >> i & 1u);
    }
    sentences->sortItems(NameColumn, Qt::AscendingOrder);
    if (sentences->rowCount() > 0)
        sentences->setCurrentCell(0, NameColumn);

    auto *ok = Form::place(new QPushButton(tr("Ok"), this), "pushButton_ok", 132, 8, 120, 30);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 132, 46, 120, 30);
    auto *add = Form::place(new QPushButton(tr("Add\nSentence"), this), "pushButton_add", 132, 94, 120, 40);
    auto *del = Form::place(new QPushButton(tr("Delete\nSentence"), this), "pushButton_delete", 132, 142, 120, 40);

    auto *type = Form::place(new QGroupBox(tr("Filter type"), this), "groupBox_filter_type", 132, 200, 120, 81);
    whiteList = Form::place(new QRadioButton(tr("White List"), type), "radioButton_white_list", 8, 24, 106, 20);
    auto *blackButton =
        Form::place(new QRadioButton(tr("Black List"), type), "radioButton_black_list", 8, 50, 106, 20);
    (blackList ? blackButton : whiteList)->setChecked(true);

    connect(ok, &QPushButton::clicked, this, &FilterDialog::slotButOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &FilterDialog::slotButAddClicked);
    connect(del, &QPushButton::clicked, this, &FilterDialog::slotButDelClicked);
    Form::scale(this, 260, 289, f);
}

void FilterDialog::slotButOkClicked()
{
    black = !whiteList->isChecked();
    editedMask = 0;
    for (int row = 0; row < sentences->rowCount(); ++row) {
        if (sentences->item(row, CheckColumn)->checkState() != Qt::Checked)
            continue;
        const int entry = entryIndex(sentences->item(row, NameColumn)->text());
        if (entry >= 0)
            editedMask |= 1u << entry;
    }
    accept();
}

int FilterDialog::freeEntry()
{
    int free = 0;
    while (free < Kl9::TableSize && working.inUse(free))
        ++free;
    if (free < Kl9::TableSize)
        return free;
    QMessageBox::information(this, tr("Add new sentence"), tr("Not enough space for the new NMEA sentence"));
    return -1;
}

void FilterDialog::addEntry(int free, const QString &name)
{
    changed = true;
    working.setEntry(free, name);
    const QTableWidgetItem *added = addRow(name, false);
    sentences->sortItems(NameColumn, Qt::AscendingOrder);
    sentences->setCurrentCell(added->row(), NameColumn);
}

void FilterDialog::slotButAddClicked()
{
    const int free = freeEntry();
    if (free < 0)
        return;

    SentenceNameDialog ask(factor);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.text();
    if (entryIndex(name) >= 0) {
        QMessageBox::information(this, tr("NMEA Sentence"), tr("The NMEA sentence %1 already exist.").arg(name));
        return;
    }
    addEntry(free, name);
}

void FilterDialog::offerSeen(const QString &source, const QList<FormatterRate> &rates)
{
    seenSource = source;
    seen = rates;
    if (seen.isEmpty())
        return;
    sentences->setToolTip(tr("Right-click: the sentences the input survey saw on %1").arg(source));
    sentences->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sentences, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = seenMenu();
        menu->exec(sentences->viewport()->mapToGlobal(at));
        menu->deleteLater();
    });
}

QMenu *FilterDialog::seenMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu_seen_sentences"));
    menu->addSection(tr("Seen on %1").arg(seenSource));
    for (const FormatterRate &rate : seen) {
        QAction *add = menu->addAction(tr("%1   %2 a second").arg(rate.formatter).arg(rate.linesPerSecond, 0, 'f', 1));
        add->setData(rate.formatter);
        const int row = rowOf(rate.formatter);
        // Already on the list: nothing to add.
        if (row >= 0 && sentences->item(row, CheckColumn)->checkState() == Qt::Checked) {
            add->setCheckable(true);
            add->setChecked(true);
            add->setEnabled(false);
            continue;
        }
        const QString formatter = rate.formatter;
        connect(add, &QAction::triggered, this, [this, formatter] { slotAddSeen(formatter); });
    }
    return menu;
}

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
    const int row = rowOf(formatter);
    sentences->item(row, CheckColumn)->setCheckState(Qt::Checked);
    sentences->setCurrentCell(row, NameColumn);
}

int FilterDialog::rowOf(const QString &name) const
{
    for (int row = 0; row < sentences->rowCount(); ++row) {
        if (sentences->item(row, NameColumn)->text() == name)
            return row;
    }
    return -1;
}

void FilterDialog::slotButDelClicked()
{
    const int row = sentences->currentRow();
    if (row < 0)
        return;
    const QString name = sentences->item(row, NameColumn)->text();
    const int entry = entryIndex(name);
    if (entry < 0)
        return;

    // A list left from an earlier question belongs to another sentence.
    usage.clear();
    emit signal_reqest_list(1u << entry);
    if (!usage.isEmpty()) {
        DeleteSentenceDialog ask(name, usage, factor);
        if (ask.exec() == QDialog::Accepted)
            deleteRow(row, entry);
        return;
    }
    if (QMessageBox::question(this, tr("NMEA Sentence"), tr("Delete '%1' NMEA sentence ?").arg(name),
                              QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        deleteRow(row, entry);
}

int FilterDialog::entryIndex(const QString &name) const
{
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (working.inUse(i) && working.entries[i] == name)
            return i;
    }
    return -1;
}

QTableWidgetItem *FilterDialog::addRow(const QString &name, bool checked)
{
    const int row = sentences->rowCount();
    sentences->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    sentences->setItem(row, CheckColumn, check);
    auto *text = new QTableWidgetItem(name);
    text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    sentences->setItem(row, NameColumn, text);
    return text;
}

void FilterDialog::deleteRow(int row, int entry)
{
    changed = true;
    deleted |= 1u << entry;
    sentences->removeRow(row);
    working.setEntry(entry, QString());
}
