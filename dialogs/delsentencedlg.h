// Asks before a sentence is deleted that filters still select; lists them.
#pragma once

#include <QDialog>
#include <QStringList>

class DelSentenceDlg : public QDialog
{
    Q_OBJECT

public:
    DelSentenceDlg(const QString &sentence, const QStringList &usage, double factor, QWidget *parent = nullptr);
};
