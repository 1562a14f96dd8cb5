// Saving the configuration to a rules file and loading it back; a file
// loaded while connected goes to the router whole.
#include "mainwindow.h"

#include "rulesfile.h"

#include <QFileDialog>
#include <QMessageBox>

void MainWindow::slotSaveToFile()
{
    const QString name = QFileDialog::getSaveFileName(nullptr, tr("Save rules"), QString(), tr("KL-9 data (*.krr)"));
    if (!name.isEmpty())
        saveRulesTo(completeRulesFileName(name));
}

void MainWindow::slotLoadFromFile()
{
    const QString name =
        QFileDialog::getOpenFileName(nullptr, tr("Load rules"), QString(), tr("KL-9 data (*.krr) ;; *.*"));
    if (!name.isEmpty())
        loadRulesFrom(name);
}

void MainWindow::saveRulesTo(const QString &fileName)
{
    switch (saveRulesFile(fileName, config)) {
    case RulesSaveResult::Saved:
        return;
    case RulesSaveResult::OpenFailed:
        QMessageBox::warning(this, tr("Save Rules"), tr("Error open file %1").arg(fileName));
        return;
    case RulesSaveResult::WriteFailed:
        QMessageBox::warning(this, tr("Save Rules"), tr("Error save rules to %1").arg(fileName));
        return;
    }
}

void MainWindow::loadRulesFrom(const QString &fileName)
{
    RulesFileContent content;
    switch (loadRulesFile(fileName, config, &content)) {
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

    config = content.config;
    // The selectors take the speeds as a download would set them, which
    // queues a speed command for every selector that changes.
    for (int port = 0; port < Kl9::PortCount; ++port)
        slotKRNewPortSpeed(uchar(port), content.speeds[port]);
    uploadRules();
    refreshBoard();
    QMessageBox::information(this, tr("KL-9 Router"), tr("Load rules complete"));
}
