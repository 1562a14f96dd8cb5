#include "service/servicedialog.h"

#include "service/chipid.h"
#include "widgets/filechooser.h"
#include "model/firmwarefile.h"
#include "widgets/form.h"
#include "model/gates.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

const int designWidth = 385;
const int designHeight = 423;

// Bytes without a glyph (a line feed would push the rest below the
// dialog's edge, a tab far to the right) show as the replacement
// character: one line, one glyph per byte.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (!c.isPrint())
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

ServiceDialog::ServiceDialog(double factor, QWidget *parent)
    : QDialog(parent)
    , factor(factor)
{
    setWindowTitle(tr("KL-9 Service"));

    tableWidget = Form::place(new QTableWidget(PortCount, 5, this), "tableWidget", 10, 10, 275, 385);
    const auto button = [this](const QString &text, const char *name, int y, int height) {
        return Form::place(new QPushButton(text, this), name, 290, y, 91, height);
    };
    pushButton_Clear = button(tr("Clear\nStatus"), "pushButton_Clear", 10, 40);
    pushButton_AisTest = button(tr("AIS\nTest"), "pushButton_AisTest", 60, 40);
    pushButton_Fw_Update = button(tr("Firmware\nUpdate"), "pushButton_Fw_Update", 110, 40);
    pushButton_Lock = button(tr("LOCK"), "pushButton_Lock", 160, 40);
    pushButton_Change_Password = button(tr("Change\nPassword"), "pushButton_Change_Password", 210, 40);
    pushButton_View_Password = button(tr("View\nPassword"), "pushButton_View_Password", 260, 40);
    pushButton_Change_Mode = button(tr("Change\nMode"), "pushButton_Change_Mode", 310, 40);
    pushButton_Exit = button(tr("Exit"), "pushButton_Exit", 360, 37);
    pushButton_ChipID =
        Form::place(new QPushButton(tr("CHIP ID:"), this), "pushButton_ChipID", 10, 400, 61, 20);
    label_ChipID = Form::place(new QLabel(this), "label_ChipID", 70, 400, 311, 20);
    // Identity bytes such as "<br>" are characters, not markup.
    label_ChipID->setTextFormat(Qt::PlainText);

    QStringList rows;
    for (int port = 0; port < PortCount; ++port)
        rows << QString::number(port);
    tableWidget->setVerticalHeaderLabels(rows);
    QStringList columns;
    for (const char *name : KRService::counterNames)
        columns << QLatin1String(name);
    tableWidget->setHorizontalHeaderLabels(columns);
    // What the router counts per port since the counters were last cleared.
    const QString counted[] = {
        tr("print: sentences the port passed on"),
        tr("crs: sentences with a wrong checksum"),
        tr("broken: sentences that were cut off or malformed"),
        tr("size: sentences longer than NMEA 0183 allows"),
        tr("tx_full: sentences dropped because the output was full, as when a fast input is routed to a slow "
           "output"),
    };
    for (int column = 0; column < 5; ++column)
        tableWidget->horizontalHeaderItem(column)->setToolTip(counted[column]);
    tableWidget->verticalHeader()->setToolTip(tr("The router's port"));
    tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < PortCount; ++row) {
        for (int column = 0; column < 5; ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tableWidget->setItem(row, column, cell);
        }
    }

    connect(pushButton_Exit, &QPushButton::clicked, this, &ServiceDialog::slotButExitClicked);
    connect(pushButton_Clear, &QPushButton::clicked, this, &ServiceDialog::slotButClear);
    connect(pushButton_Fw_Update, &QPushButton::clicked, this, &ServiceDialog::slotButFwUpdate);
    connect(pushButton_Lock, &QPushButton::clicked, this, &ServiceDialog::slotLockRouter);
    connect(pushButton_Change_Password, &QPushButton::clicked, this, &ServiceDialog::slotChangePassword);
    connect(pushButton_View_Password, &QPushButton::clicked, this, &ServiceDialog::slotViewPassword);
    connect(pushButton_ChipID, &QPushButton::clicked, this, &ServiceDialog::slotUpdateSerialView);
    connect(pushButton_AisTest, &QPushButton::clicked, this, &ServiceDialog::slotAisTest);
    connect(pushButton_Change_Mode, &QPushButton::clicked, this, &ServiceDialog::slotModeClicked);
    connect(&statusTimer, &QTimer::timeout, this, &ServiceDialog::slotUpdateTimer);

    Form::scale(this, designWidth, designHeight, factor);
}

ServiceDialog::~ServiceDialog() = default;

QMessageBox::StandardButton ServiceDialog::showMessage(QMessageBox::Icon icon, const QString &title,
                                                    const QString &text, QMessageBox::StandardButtons buttons)
{
    if (!messageBox)
        messageBox = new QMessageBox(this);
    messageBox->setIcon(icon);
    messageBox->setWindowTitle(title);
    messageBox->setText(text);
    messageBox->setStandardButtons(buttons);
    const int answer = messageBox->exec();
    return QMessageBox::StandardButton(answer);
}

void ServiceDialog::setVersion(uint msb, uint lsb)
{
    versionKnown = true;
    firmwareMajor = msb;
    firmwareMinor = lsb;
    // Firmware 3.0 answers neither the counters nor the chip identity or lock.
    const bool full = !(msb == 3 && lsb == 0);
    for (QWidget *w : std::initializer_list<QWidget *>{pushButton_Clear, label_ChipID, tableWidget,
                                                       pushButton_ChipID, pushButton_Lock})
        w->setEnabled(full);
}

void ServiceDialog::startStatusPolling()
{
    emit signalRequestStatusErrors(0);
    statusTimer.start(StatusPeriodMs);
}

void ServiceDialog::slotUpdateTimer()
{
    startStatusPolling();
}

void ServiceDialog::slotStatusErrors(uint port, uint s_print, uint s_crs, uint s_broken, uint s_size, uint s_full)
{
    if (port >= uint(PortCount))
        return;
    const uint values[] = {s_print, s_crs, s_broken, s_size, s_full};
    for (int column = 0; column < 5; ++column)
        tableWidget->item(int(port), column)->setText(QString::number(values[column]));
    // Each answer asks for the next port, so one walk of the ports follows each tick.
    if (port + 1 < uint(PortCount))
        emit signalRequestStatusErrors(int(port) + 1);
}

void ServiceDialog::slotButClear()
{
    emit signalClearStatusErrors();
    startStatusPolling();
}

void ServiceDialog::slotKRSerial(QByteArray *serial_rec)
{
    if (serial_rec)
        serialRecord = *serial_rec;
    slotUpdateSerialView();
}

void ServiceDialog::slotUpdateSerialView()
{
    serialAscii = !serialAscii;
    label_ChipID->setText(oneLine(ChipId::text(serialRecord, serialAscii)));
}

void ServiceDialog::slotButExitClicked()
{
    done(0);
}

void ServiceDialog::slotAisTest()
{
    if (!versionKnown) {
        showMessage(QMessageBox::Warning, tr("AIS Test"),
                    tr("The router has an unknown firmware version\r\nAIS Test not possible"));
        return;
    }
    if (Gates::reaches(firmwareMajor, firmwareMinor, Gates::AisFunctions)) {
        done(AisTestResult);
        return;
    }
    showMessage(QMessageBox::Warning, tr("Ais Test"), tr("Firmware version below 3.5 does not support AIS Test"));
}

void ServiceDialog::slotButFwUpdate()
{
    const QString refused = FirmwareFile::versionRefusal(versionKnown, firmwareMajor, firmwareMinor);
    if (!refused.isEmpty()) {
        showMessage(QMessageBox::Warning, tr("Load Firmware"), refused);
        return;
    }
    const QString path = FileChooser::ask(
        nullptr, {FileChooser::Kind::Firmware, false, tr("Select firmware file"), QString(), QStringLiteral("*.efw")});
    if (path.isEmpty())
        return;
    loadFirmwareFile(path);
}

void ServiceDialog::loadFirmwareFile(const QString &path)
{
    if (!firmwareImage)
        return;
    const FirmwareFile::Load loaded = FirmwareFile::load(path, *firmwareImage);
    if (loaded != FirmwareFile::Load::Ok) {
        showMessage(QMessageBox::Warning, tr("Load Firmware"), FirmwareFile::loadFailure(loaded, path));
        return;
    }
    const QPointer<ServiceDialog> self(this);
    const QMessageBox::StandardButton answer = showMessage(QMessageBox::Question, tr("Load Firmware"),
                                                           FirmwareFile::question(*firmwareImage),
                                                           QMessageBox::Yes | QMessageBox::No);
    if (!self || answer != QMessageBox::Yes)
        return;
    emit startFirmwareUpdate();
    if (self)
        close();
}
