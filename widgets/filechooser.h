// The tool's file dialogs, in one place: each kind of file starts in the
// folder where the last one of its kind was chosen, and a test answers the
// question through setAnswer instead of a modal dialog.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace FileChooser {

// Traffic: the monitor's logs and the survey's texts.
enum class Kind { Rules, Firmware, Traffic };

struct Question {
    Kind kind;
    bool save;     // a save dialog, else an open dialog
    QString title;
    QString start; // the folder, or the name proposed
    QString filter;
    bool appends = false; // a file that exists is added to: no replace question
};

// The chosen name, or empty when the dialog was cancelled. The folder of a
// chosen name becomes the kind's folder. start empty: the kind's folder.
QString ask(QWidget *parent, const Question &question);

QString folder(Kind kind);
void setFolder(Kind kind, const QString &folder);

// Takes the place of the dialogs while set; an empty function restores them.
void setAnswer(std::function<QString(const Question &)> answer);

} // namespace FileChooser
