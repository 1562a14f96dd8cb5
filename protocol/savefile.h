// Every file the programs write whole goes through here: rules files, the
// report, firmware images, the survey's text, the settings. The bytes land
// beside the file and replace it only once they are on the disk, so a
// failure leaves the former file as it was; a place that is not a regular
// file (a device, a named pipe) is refused, never replaced by one. A
// symbolic link is followed to its target.
#pragma once

#include <QByteArray>
#include <QString>

struct FileSave {
    enum class Result { Saved, NotRegular, OpenFailed, WriteFailed };
    Result result = Result::Saved;
    int error = 0;  // errno of a failed write, 0 when the system gave none
    QString reason; // "No space left on device"; without errno, all there is to say

    bool ok() const { return result == Result::Saved; }
    // The reason and what to do: "No space left on device; free some space".
    QString explanation() const;
};

FileSave saveFile(const QString &path, const QByteArray &bytes);
// Whether saveFile() could begin at path now (the same refusals), for a
// program that finds out before its long work; nothing is written.
FileSave checkSavePlace(const QString &path);

// The system's reason for a failed write and what to do: "No space left on
// device; free some space", otherStep where more room would not help.
QString writeFailureExplanation(int error, const QString &otherStep);

// "cannot write ship.krr: No space left on device; free some space", or
// "cannot open ..." when the file could not even be begun.
QString saveFailureText(const QString &path, const FileSave &save);
