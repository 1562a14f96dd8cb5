// The password and mode dialogs explain refused input in a warning box of
// their own, made without parent at the first error and reused after that.
#pragma once

#include "model/textrules.h"

#include <QCoreApplication>
#include <QString>

class QMessageBox;

class InputErrorBox
{
    Q_DECLARE_TR_FUNCTIONS(InputErrorBox)

public:
    explicit InputErrorBox(const QString &title);
    ~InputErrorBox();
    InputErrorBox(const InputErrorBox &) = delete;
    InputErrorBox &operator=(const InputErrorBox &) = delete;

    // Returns once the user has closed the box.
    void show(const QString &text);

    // Whether the router takes the text; a refusal is explained, except for
    // an empty entry, which is ignored.
    bool passwordPasses(const QString &password);
    bool modePasses(const QString &mode);

private:
    bool passes(TextRules::Check check, const QString &tooLong, const QString &badCharacter);

    QString m_title;
    QMessageBox *m_box = nullptr;
};
