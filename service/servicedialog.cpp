#include "service/servicedialog.h"

#include "model/chipid.h"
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
    , m_factor(factor)
{
    setWindowTitle(tr("KL-9 Service"));

    m_tableWidget = Form::place(new QTableWidget(PortCount, 5, this), "tableWidget", 10, 10, 275, 385);
    const auto button = [this](const QString &text, const char *name, int y, int height) {
        return Form::place(new QPushButton(text, this), name, 290, y, 91, height);
    };
    m_pushButtonClear = button(tr("Clear\nStatus"), "pushButton_Clear", 10, 40);
    m_pushButtonAisTest = button(tr("AIS\nTest"), "pushButton_AisTest", 60, 40);
    m_pushButtonFwUpdate = button(tr("Firmware\nUpdate"), "pushButton_Fw_Update", 110, 40);
    m_pushButtonLock = button(tr("LOCK"), "pushButton_Lock", 160, 40);
    m_pushButtonChangePassword = button(tr("Change\nPassword"), "pushButton_Change_Password", 210, 40);
    m_pushButtonViewPassword = button(tr("View\nPassword"), "pushButton_View_Password", 260, 40);
    m_pushButtonChangeMode = button(tr("Change\nMode"), "pushButton_Change_Mode", 310, 40);
    m_pushButtonExit = button(tr("Exit"), "pushButton_Exit", 360, 37);
    m_pushButtonChipId =
        Form::place(new QPushButton(tr("CHIP ID:"), this), "pushButton_ChipID", 10, 400, 61, 20);
    m_labelChipId = Form::place(new QLabel(this), "label_ChipID", 70, 400, 311, 20);
    // Identity bytes such as "<br>" are characters, not markup.
    m_labelChipId->setTextFormat(Qt::PlainText);
    showChipId();

    QStringList rows;
    for (int port = 0; port < PortCount; ++port)
        rows << QString::number(port);
    m_tableWidget->setVerticalHeaderLabels(rows);
    QStringList columns;
    for (const char *name : KRService::counterNames)
        columns << QLatin1String(name);
    m_tableWidget->setHorizontalHeaderLabels(columns);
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
        m_tableWidget->horizontalHeaderItem(column)->setToolTip(counted[column]);
    m_tableWidget->verticalHeader()->setToolTip(tr("The router's port"));
    m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < PortCount; ++row) {
        for (int column = 0; column < 5; ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_tableWidget->setItem(row, column, cell);
        }
    }

    connect(m_pushButtonExit, &QPushButton::clicked, this, &ServiceDialog::slotButExitClicked);
    connect(m_pushButtonClear, &QPushButton::clicked, this, &ServiceDialog::slotButClear);
    connect(m_pushButtonFwUpdate, &QPushButton::clicked, this, &ServiceDialog::slotButFwUpdate);
    connect(m_pushButtonLock, &QPushButton::clicked, this, &ServiceDialog::slotLockRouter);
    connect(m_pushButtonChangePassword, &QPushButton::clicked, this, &ServiceDialog::slotChangePassword);
    connect(m_pushButtonViewPassword, &QPushButton::clicked, this, &ServiceDialog::slotViewPassword);
    connect(m_pushButtonChipId, &QPushButton::clicked, this, &ServiceDialog::slotUpdateSerialView);
    connect(m_pushButtonAisTest, &QPushButton::clicked, this, &ServiceDialog::slotAisTest);
    connect(m_pushButtonChangeMode, &QPushButton::clicked, this, &ServiceDialog::slotModeClicked);
    connect(&m_statusTimer, &QTimer::timeout, this, &ServiceDialog::slotUpdateTimer);

    Form::scale(this, designWidth, designHeight, factor);
}

ServiceDialog::~ServiceDialog() = default;

QMessageBox::StandardButton ServiceDialog::showMessage(QMessageBox::Icon icon, const QString &title,
                                                    const QString &text, QMessageBox::StandardButtons buttons)
{
    if (!m_messageBox)
        m_messageBox = new QMessageBox(this);
    m_messageBox->setIcon(icon);
    m_messageBox->setWindowTitle(title);
    m_messageBox->setText(text);
    m_messageBox->setStandardButtons(buttons);
    const int answer = m_messageBox->exec();
    return QMessageBox::StandardButton(answer);
}

void ServiceDialog::setVersion(uint msb, uint lsb)
{
    m_versionKnown = true;
    m_firmwareMajor = msb;
    m_firmwareMinor = lsb;
    const bool full = Gates::answersStatusAndIdentity(msb, lsb);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pushButtonClear, m_labelChipId, m_tableWidget,
                                                       m_pushButtonChipId, m_pushButtonLock})
        w->setEnabled(full);
}

void ServiceDialog::startStatusPolling()
{
    emit signalRequestStatusErrors(0);
    m_statusTimer.start(StatusPeriodMs);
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
        m_tableWidget->item(int(port), column)->setText(QString::number(values[column]));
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
        m_serialRecord = *serial_rec;
    showChipId();
}

void ServiceDialog::slotUpdateSerialView()
{
    m_serialAscii = !m_serialAscii;
    showChipId();
}

void ServiceDialog::showChipId()
{
    m_labelChipId->setText(oneLine(ChipId::text(m_serialRecord, m_serialAscii)));
    const QString tip = m_serialAscii
        ? tr("The router's chip identity as characters; click CHIP ID: to show it in hexadecimal")
        : tr("The router's chip identity in hexadecimal; click CHIP ID: to show it as characters");
    m_labelChipId->setToolTip(tip);
    m_pushButtonChipId->setToolTip(tip);
}

void ServiceDialog::slotButExitClicked()
{
    done(0);
}

void ServiceDialog::slotAisTest()
{
    if (!m_versionKnown) {
        showMessage(QMessageBox::Warning, tr("AIS Test"),
                    tr("The router's firmware version is unknown.\r\nThe AIS test is not possible."));
        return;
    }
    if (Gates::reaches(m_firmwareMajor, m_firmwareMinor, Gates::AisFunctions)) {
        done(AisTestResult);
        return;
    }
    showMessage(QMessageBox::Warning, tr("AIS Test"),
                tr("Firmware versions below %1.%2 do not support the AIS test.")
                    .arg(Gates::AisFunctions.major)
                    .arg(Gates::AisFunctions.minor));
}

void ServiceDialog::slotButFwUpdate()
{
    const QString refused = FirmwareFile::versionRefusal(m_versionKnown, m_firmwareMajor, m_firmwareMinor);
    if (!refused.isEmpty()) {
        showMessage(QMessageBox::Warning, tr("Load Firmware"), refused);
        return;
    }
    const QString path = FileChooser::ask(nullptr, {FileChooser::Kind::Firmware, false, tr("Select a firmware file"),
                                                    QString(), QStringLiteral("*.efw")});
    if (path.isEmpty())
        return;
    loadFirmwareFile(path);
}

void ServiceDialog::loadFirmwareFile(const QString &path)
{
    if (!m_firmwareImage)
        return;
    QString why;
    const FirmwareFile::Load loaded = FirmwareFile::load(path, *m_firmwareImage, &why);
    if (loaded != FirmwareFile::Load::Ok) {
        showMessage(QMessageBox::Warning, tr("Load Firmware"), FirmwareFile::loadFailure(loaded, path, why));
        return;
    }
    const QPointer<ServiceDialog> self(this);
    const QMessageBox::StandardButton answer = showMessage(QMessageBox::Question, tr("Load Firmware"),
                                                           FirmwareFile::question(*m_firmwareImage),
                                                           QMessageBox::Yes | QMessageBox::No);
    if (!self || answer != QMessageBox::Yes)
        return;
    emit startFirmwareUpdate();
    if (self)
        close();
}
