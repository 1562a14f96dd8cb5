// Saving the configuration to a rules file and loading it back; a file
// loaded while connected goes to the router whole.
#include "gui/mainwindow.h"

#include "widgets/filechooser.h"
#include "model/rulesfile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

void MainWindow::slotSaveToFile()
{
    const QString title = tr("Save rules");
    QString chosen;
    for (;;) {
        const QString name =
            FileChooser::ask(nullptr, {FileChooser::Kind::Rules, true, title, chosen, tr("KL-9 data (*.krr)")});
        if (name.isEmpty())
            return;
        // The dialog asked about the name it returned, never about the
        // completed one: that question is asked here, in the dialog's words.
        // No brings the dialog back.
        const QString fileName = completeRulesFileName(name);
        if (fileName == name || !QFileInfo::exists(fileName)
            || QMessageBox::warning(this, title,
                                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                        .arg(QFileInfo(fileName).fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes) {
            saveRulesTo(fileName);
            return;
        }
        chosen = name;
    }
}

void MainWindow::slotLoadFromFile()
{
    const QString name = FileChooser::ask(
        nullptr, {FileChooser::Kind::Rules, false, tr("Load rules"), QString(), tr("KL-9 data (*.krr) ;; *.*")});
    if (!name.isEmpty())
        loadRulesFrom(name);
}

void MainWindow::saveRulesTo(const QString &fileName)
{
    FileSave save;
    switch (saveRulesFile(fileName, m_config, &save)) {
    case RulesSaveResult::Saved:
        return;
    case RulesSaveResult::OpenFailed:
        QMessageBox::warning(this, tr("Save Rules"),
                             tr("Error open file %1").arg(fileName) + QLatin1Char('\n') + save.explanation());
        return;
    case RulesSaveResult::NotRegular:
    case RulesSaveResult::WriteFailed:
        QMessageBox::warning(this, tr("Save Rules"),
                             tr("Error save rules to %1").arg(fileName) + QLatin1Char('\n') + save.explanation());
        return;
    }
}

void MainWindow::loadRulesFrom(const QString &fileName)
{
    RulesFileContent content;
    switch (loadRulesFile(fileName, m_config, &content)) {
    case RulesLoadResult::Loaded:
        break;
    case RulesLoadResult::OpenFailed:
        QMessageBox::warning(this, tr("Load Rules"), tr("Error open file %1").arg(fileName));
        return;
    case RulesLoadResult::LoadFailed:
        // Nothing of a file that does not load whole reaches the model.
        QMessageBox::warning(this, tr("Load Rules"), tr("Error load rules from %1").arg(fileName));
        return;
    }

    m_config = content.config;
    clearEditHistory();
    // The selectors take the speeds as a download would set them, which
    // queues a speed command for every selector that changes.
    for (int port = 0; port < Kl9::PortCount; ++port)
        slotKRNewPortSpeed(uchar(port), content.speeds[port]);
    uploadRules();
    refreshBoard();
    updateStoredMark();
    QMessageBox box(QMessageBox::Information, tr("KL-9 Router"), tr("Load rules complete"), QMessageBox::Ok, this);
    if (hasUnstoredChanges())
        box.setInformativeText(tr("The rules are active in the router but not yet stored: Save Rules in Router "
                                  "keeps them."));
    box.exec();
}
