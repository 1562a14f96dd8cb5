// Asks before a sentence is deleted that filters still select; lists them.
#pragma once

#include <QDialog>
#include <QStringList>

class DeleteSentenceDialog : public QDialog
{
    Q_OBJECT

public:
    DeleteSentenceDialog(const QString &sentence, const QStringList &usage, double factor, QWidget *parent = nullptr);
};
