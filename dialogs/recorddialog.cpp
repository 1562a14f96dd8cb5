/*
 * Lets the user choose a log file, the form of its lines and when a new file begins, and gives the
 * choices back through fileName() and options(). The combo boxes carry enum values as item data,
 * and both the first selection and options() go by that data, so the order of the entries does not
 * matter. A change of the file name or the rotation runs showChoices(), which decides whether
 * Record can be pressed; accepting makes no further check.
 */
#include "dialogs/recorddialog.h"

#include "widgets/filechooser.h"
#include "widgets/scaling.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// 64 bits wide for the product in options(): the largest choice, 4096 MB, is 4294967296 bytes,
// more than a 32-bit int holds.
constexpr qint64 Megabyte = 1024 * 1024;

} // namespace

RecordDialog::RecordDialog(const QString &proposed, const RecordingOptions &options, double factor, QWidget *parent)
    : QDialog(parent)
    , m_file(new QLineEdit(proposed, this))
    , m_form(new QComboBox(this))
    , m_rotation(new QComboBox(this))
    , m_megabytes(new QSpinBox(this))
    , m_record(new QPushButton(tr("Record"), this))
{
    setWindowTitle(tr("Record to File"));
    m_file->setObjectName(QStringLiteral("lineEdit_record_file"));
    m_file->setMinimumWidth(Scaling::scaled(300, factor));
    auto *browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("pushButton_record_browse"));
    connect(browse, &QPushButton::clicked, this, &RecordDialog::browse);

    m_form->setObjectName(QStringLiteral("comboBox_record_form"));
    m_form->addItem(tr("Time-stamped lines"), int(TrafficLog::Form::TimeStamped));
    m_form->addItem(tr("NMEA 4 tag blocks"), int(TrafficLog::Form::TagBlock));
    m_form->setCurrentIndex(m_form->findData(int(options.form)));
    m_form->setToolTip(tr("Time-stamped lines: 2026-12-18T21:05:01.123Z input5 $GPRMC,...\n"
                          "NMEA 4 tag blocks: \\s:input5,c:1766091901123*49\\$GPRMC,..."));

    m_rotation->setObjectName(QStringLiteral("comboBox_record_rotation"));
    m_rotation->addItem(tr("Never"), int(RecordingOptions::Rotation::Never));
    m_rotation->addItem(tr("Every hour"), int(RecordingOptions::Rotation::Hourly));
    m_rotation->addItem(tr("At a size of"), int(RecordingOptions::Rotation::AtSize));
    m_rotation->setCurrentIndex(m_rotation->findData(int(options.rotation)));
    m_rotation->setToolTip(tr("A new file at the turn of each hour (UTC) or before it would pass the size,\n"
                              "named after the chosen name and its start time: NAME-20261218T210501Z.log"));
    m_megabytes->setObjectName(QStringLiteral("spinBox_record_megabytes"));
    m_megabytes->setRange(1, 4096);
    m_megabytes->setSuffix(tr(" MB"));
    // Whole megabytes, rounded down and clamped before the narrowing to int: 5000000 bytes show as
    // 4, anything under 1048576 as 1. When the rotation is not by size, the box starts at 10.
    m_megabytes->setValue(options.rotation == RecordingOptions::Rotation::AtSize
                              ? int(std::clamp<qint64>(options.maxBytes / Megabyte, 1, 4096))
                              : 10);
    connect(m_rotation, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecordDialog::showChoices);

    m_record->setObjectName(QStringLiteral("pushButton_record"));
    m_record->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(m_record, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_file, &QLineEdit::textChanged, this, &RecordDialog::showChoices);

    auto *file = new QHBoxLayout;
    file->addWidget(m_file, 1);
    file->addWidget(browse);
    auto *rotation = new QHBoxLayout;
    rotation->addWidget(m_rotation);
    rotation->addWidget(m_megabytes);
    rotation->addStretch();
    auto *form = new QFormLayout;
    form->addRow(tr("File:"), file);
    form->addRow(tr("Lines:"), m_form);
    form->addRow(tr("New file:"), rotation);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_record);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(Scaling::scaled(8, factor));
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The first choices were set before the signals were connected, so the state of the size box
    // and of Record is worked out here.
    showChoices();
}

QString RecordDialog::fileName() const
{
    return m_file->text().trimmed();
}

// maxBytes is filled in only for rotation by size, where 10 MB gives 10485760; otherwise it keeps
// the default of RecordingOptions.
RecordingOptions RecordDialog::options() const
{
    RecordingOptions options;
    options.form = TrafficLog::Form(m_form->currentData().toInt());
    options.rotation = RecordingOptions::Rotation(m_rotation->currentData().toInt());
    if (options.rotation == RecordingOptions::Rotation::AtSize)
        options.maxBytes = m_megabytes->value() * Megabyte;
    return options;
}

// An empty answer keeps the name already there. A chosen one goes in through setText(), whose
// textChanged signal brings the Record button up to date.
void RecordDialog::browse()
{
    const QString chosen = FileChooser::ask(this, {FileChooser::Kind::Traffic, true, tr("Record traffic"), fileName(),
                                                   tr("Traffic logs (*.log);;All files (*)"), true});
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

// Goes by the trimmed name, so spaces alone leave Record disabled just as an empty field does.
void RecordDialog::showChoices()
{
    m_megabytes->setEnabled(m_rotation->currentData().toInt() == int(RecordingOptions::Rotation::AtSize));
    m_record->setEnabled(!fileName().isEmpty());
}
