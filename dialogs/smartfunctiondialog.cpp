/*
 * Offers each smart function as a radio button and gives back the code of the one checked on OK.
 * The button ids are the codes themselves, so names, tips and answer share one numbering. m_chosen
 * starts as the code passed in, OFF for one out of range, and changes only in slotButOk, so Cancel
 * leaves it as it was.
 */
#include "dialogs/smartfunctiondialog.h"

#include "widgets/form.h"
#include "model/gates.h"
#include "model/routerconfig.h"
#include "model/rulestext.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

SmartFunctionDialog::SmartFunctionDialog(uchar code, bool aisAllowed, double factor, QWidget *parent)
    : QDialog(parent)
    , m_functions(new QButtonGroup(this))
    , m_chosen(Kl9::smartOrOff(code))
{
    setWindowTitle(tr("SMART"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    auto *group = Form::place(new QGroupBox(tr("Smart Function"), this), "groupBox_smart", 10, 8, 122, 184);
    group->setToolTip(tr("The kind of instrument on the channel's inputs, which the router handles as such"));
    // In the order of the smart function codes.
    const QString tips[Kl9::SmartFunctionCount] = {
        tr("No smart function: the channel passes its sentences as they come"),
        tr("The inputs are position receivers (GPS)"),
        tr("The inputs are heading sensors (gyro or compass)"),
        tr("The inputs are echo sounders"),
        tr("The inputs are radars with target tracking (ARPA)"),
        tr("The inputs are AIS transponders; firmware %1.%2 or later")
            .arg(Gates::AisFunctions.major)
            .arg(Gates::AisFunctions.minor),
    };
    for (int id = 0; id < Kl9::SmartFunctionCount; ++id) {
        const QByteArray name = "radioButton_smart_" + QByteArray::number(id);
        // Id 5 starts at 22 + 26 * 5 = 152 and ends at 172, inside the box's height of 184; a
        // seventh button would end at 198 and need a taller box.
        auto *button = Form::place(new QRadioButton(Kl9::smartFunctionName(uchar(id)), group), name.constData(), 15,
                                   22 + 26 * id, 95, 20);
        button->setToolTip(tips[id]);
        m_functions->addButton(button, id);
    }
    m_functions->button(m_chosen)->setChecked(true);
    // The last id is AIS. A channel already set to AIS keeps its check mark although the button is
    // disabled, and OK then returns AIS again.
    m_functions->button(Kl9::SmartFunctionCount - 1)->setEnabled(aisAllowed);

    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_ok", 10, 202, 56, 25);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 76, 202, 56, 25);
    ok->setToolTip(tr("Set the chosen smart function on the channel"));
    cancel->setToolTip(tr("Close without changing the smart function"));
    // Connected before accept: Qt calls slots in the order of connection, so m_chosen is set
    // before the dialog ends.
    connect(ok, &QPushButton::clicked, this, &SmartFunctionDialog::slotButOk);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Form::scale(this, 142, 235, factor);
}

void SmartFunctionDialog::slotButOk()
{
    // checkedId() is -1 with no button checked, which would become 255 as a uchar; qMax makes it
    // 0, OFF.
    m_chosen = uchar(qMax(m_functions->checkedId(), 0));
}
