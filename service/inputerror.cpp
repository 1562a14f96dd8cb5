#include "service/inputerror.h"

#include <QMessageBox>

InputErrorBox::InputErrorBox(const QString &title)
    : m_title(title)
{
}

InputErrorBox::~InputErrorBox()
{
    delete m_box;
}

void InputErrorBox::show(const QString &text)
{
    if (!m_box)
        m_box = new QMessageBox(QMessageBox::Warning, m_title, QString(), QMessageBox::Ok);
    m_box->setText(text);
    m_box->exec();
}

bool InputErrorBox::passes(TextRules::Check check, const QString &tooLong, const QString &badCharacter)
{
    if (check == TextRules::Check::TooLong)
        show(tooLong);
    else if (check == TextRules::Check::BadCharacter)
        show(badCharacter);
    return check == TextRules::Check::Ok;
}

bool InputErrorBox::passwordPasses(const QString &password)
{
    return passes(TextRules::checkPassword(password),
                  tr("The password can be up to %1 characters long").arg(TextRules::maxPasswordLength),
                  tr("The password can only contain digits and Latin letters"));
}

bool InputErrorBox::modePasses(const QString &mode)
{
    return passes(TextRules::checkMode(mode),
                  tr("The mode can be up to %1 characters long").arg(TextRules::maxModeLength),
                  tr("The mode can only contain digits and Latin letters"));
}
