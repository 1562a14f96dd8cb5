// Edits the sentence filter of one input channel: which sentences of the
// shared table it selects and whether they pass (white list) or are dropped
// (black list). Sentences are added to and deleted from a working copy of
// the table, which the caller takes over on Ok.
#pragma once

#include "model/inputsurvey.h"
#include "model/routerconfig.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QMenu;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

class FilterDialog : public QDialog
{
    Q_OBJECT

public:
    FilterDialog(const SentenceTable &table, quint32 mask, bool blackList, double factor, QWidget *parent = nullptr);

    // Names the output port and channel whose filter this is in the title.
    void setPlace(int outputPort, int channel, const QString &portName);

    // The answer to signal_reqest_list: the filters that select the sentence.
    void setUsageList(const QStringList &lines) { m_usage = lines; }

    const SentenceTable &table() const { return m_working; }
    quint32 mask() const { return m_editedMask; }
    bool blackList() const { return m_black; }
    // Offers the formatters an input survey saw on the channel's input, from
    // the sentence table's context menu: one click lists one, adding it to
    // the table first when it is not there.
    void offerSeen(const QString &source, const QList<FormatterRate> &seen);
    // The menu of what offerSeen gave, as it stands now; the dialog owns it.
    QMenu *seenMenu();

    // A sentence was added or deleted.
    bool tableChanged() const { return m_changed; }
    // The entries whose sentence was deleted, also those a later add took
    // again: every other filter that selected one meant the deleted sentence.
    quint32 deletedEntries() const { return m_deleted; }

signals:
    // Asks for the filters that select any sentence of mask, before one is deleted.
    void signal_reqest_list(uint mask);

public slots:
    void slotButOkClicked();
    void slotButAddClicked();
    void slotButDelClicked();
    // Checks the formatter's row, adding the sentence when the table has room.
    void slotAddSeen(const QString &formatter);

private:
    // The entry of a listed sentence, or -1.
    int entryIndex(const QString &name) const;
    // The new row's name item; the caller sorts.
    QTableWidgetItem *addRow(const QString &name, bool checked);
    // The lowest entry not in use; -1, after saying so, when all are.
    int freeEntry();
    // A new sentence in the free entry, its row unchecked and current.
    void addEntry(int free, const QString &name);
    // The row of a listed sentence, or -1.
    int rowOf(const QString &name) const;
    // The table's tool tip, with the right-click where the survey offers sentences.
    QString sentencesToolTip() const;
    void deleteRow(int row, int entry);

    double m_factor;
    SentenceTable m_working;
    quint32 m_editedMask;
    bool m_black;
    bool m_changed = false;
    quint32 m_deleted = 0;
    QStringList m_usage;
    QString m_seenSource;
    QList<FormatterRate> m_seen;
    QTableWidget *m_sentences;
    QRadioButton *m_whiteList;
    QLabel *m_seenHint;
};
