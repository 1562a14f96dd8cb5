// Record to File...: the log to write, the form of its lines and when a
// new file begins. It validates and returns values; the monitor's tools
// start the recording. "Browse..." asks through FileChooser (kind Traffic,
// a file that exists is appended to).
//
//   File:      [kl9-input5-20261218-210501.log     ] [Browse...]
//   Lines:     [Time-stamped lines  v]
//   New file:  [Never  v] [10 MB]
//                                       [Record] [Cancel]
#pragma once

#include "model/trafficrecorder.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class RecordDialog : public QDialog
{
    Q_OBJECT

public:
    // proposed: the file name offered; options: the choices shown first.
    RecordDialog(const QString &proposed, const RecordingOptions &options, double factor, QWidget *parent = nullptr);

    QString fileName() const;
    RecordingOptions options() const;

private:
    void browse();
    void showChoices();

    QLineEdit *m_file;
    QComboBox *m_form;
    QComboBox *m_rotation;
    QSpinBox *m_megabytes;
    QPushButton *m_record;
};
