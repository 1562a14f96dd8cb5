/*
 * Asks for a file name through Qt's static dialogs or, while one is set, a replacement function,
 * and keeps one folder per kind. A question without a start gets the folder kept for its kind, and
 * a chosen name updates that folder whichever way the answer came.
 */
#include "widgets/filechooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace FileChooser {

namespace {

// Indexed by the value of Kind, so a new enumerator needs another element here.
QString folders[3];
std::function<QString(const Question &)> answerer;

QString &folderOf(Kind kind)
{
    return folders[static_cast<int>(kind)];
}

} // namespace

QString ask(QWidget *parent, const Question &question)
{
    Question asked = question;
    if (asked.start.isEmpty())
        asked.start = folderOf(asked.kind);
    QString name;
    if (answerer)
        name = answerer(asked);
    else if (asked.save)
        name = QFileDialog::getSaveFileName(parent, asked.title, asked.start, asked.filter, nullptr,
                                            asked.appends ? QFileDialog::DontConfirmOverwrite
                                                          : QFileDialog::Options());
    else
        name = QFileDialog::getOpenFileName(parent, asked.title, asked.start, asked.filter);
    // Cancelling leaves the folder as it was; choosing /logs/a.txt stores /logs.
    if (!name.isEmpty())
        folderOf(asked.kind) = QFileInfo(name).absolutePath();
    return name;
}

QString folder(Kind kind)
{
    return folderOf(kind);
}

void setFolder(Kind kind, const QString &folder)
{
    folderOf(kind) = folder;
}

void setAnswer(std::function<QString(const Question &)> answer)
{
    answerer = std::move(answer);
}

} // namespace FileChooser
