// The input survey's window: the time per port, the progress, and the
// results as two tables, what each input port sent and the load that the
// rules give each output port, to copy or save as text. The main window
// runs the survey; this only asks for it and shows it.
#pragma once

#include "model/inputsurvey.h"
#include "model/routerconfig.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class SurveyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SurveyDialog(double factor, QWidget *parent = nullptr);

    int msPerPort() const;
    void setMsPerPort(int ms);

    // The survey is viewing that input port.
    void showRunning(int port, const QString &name);
    // The survey's results, over the rules they are weighed against.
    void showResult(const SurveyResult &result, const RouterConfig &config);

    // What Copy and Save give: the survey and the output load as text.
    QString text() const { return m_shownText; }
    // Writes text() to the file; false, with the reason, when it cannot.
    bool saveTo(const QString &path, QString *error) const;

signals:
    void startRequested(int msPerPort);
    void cancelRequested();

public slots:
    void slotStartClicked();
    void slotCopyClicked();
    void slotSaveClicked();
    // Closing stops a survey that runs.
    void reject() override;

private:
    void setRunning(bool on);
    void fillInputs(const SurveyResult &result);
    void fillOutputs(const SurveyResult &result, const RouterConfig &config);

    bool m_running = false;
    QString m_shownText;
    QDoubleSpinBox *m_seconds;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QPushButton *m_copy;
    QPushButton *m_save;
    QProgressBar *m_progress;
    QLabel *m_state;
    QTableWidget *m_inputs;
    QTableWidget *m_outputs;
};
