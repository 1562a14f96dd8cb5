#include "protocol/savefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

FileSave failed(FileSave::Result result, int error, const QString &reason)
{
    return {result, error, reason};
}

FileSave writeFailed(int error)
{
    return failed(FileSave::Result::WriteFailed, error, QString::fromLocal8Bit(std::strerror(error)));
}

// Refuses what is no regular file, then opens the file beside path.
FileSave begin(QSaveFile &file, const QString &path)
{
    // A rename would put a regular file in the device's or the pipe's place.
    // A folder is left to QSaveFile, which refuses it.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return failed(FileSave::Result::NotRegular, 0, QStringLiteral("not a regular file"));
    if (!file.open(QIODevice::WriteOnly))
        return failed(FileSave::Result::OpenFailed, 0, file.errorString());
    return {};
}

} // namespace

QString FileSave::explanation() const
{
    switch (result) {
    case Result::Saved:
        return QString();
    case Result::NotRegular:
        return reason + QStringLiteral("; choose a regular file");
    case Result::OpenFailed:
        return reason + QStringLiteral("; choose a folder you may write in");
    case Result::WriteFailed:
        break;
    }
    return error ? writeFailureExplanation(error, QStringLiteral("choose another place")) : reason;
}

QString writeFailureExplanation(int error, const QString &otherStep)
{
    const bool noRoom = error == ENOSPC || error == EDQUOT || error == EFBIG;
    return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("; ")
        + (noRoom ? QStringLiteral("free some space") : otherStep);
}

FileSave saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const FileSave begun = begin(file, path);
    if (!begun.ok())
        return begun;
    // Written past QSaveFile's buffer: its commit() does not fail when the
    // last flush is refused (a full disk), and errno is the system's own.
    // An uncommitted QSaveFile removes its temporary file.
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return writeFailed(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(file.handle()) != 0)
        return writeFailed(errno);
    if (!file.commit())
        return failed(FileSave::Result::WriteFailed, 0, file.errorString() + QStringLiteral("; choose another place"));
    return {};
}

FileSave checkSavePlace(const QString &path)
{
    QSaveFile file(path);
    return begin(file, path);
}

QString saveFailureText(const QString &path, const FileSave &save)
{
    const bool begun = save.result != FileSave::Result::OpenFailed;
    return QStringLiteral("cannot %1 %2: %3").arg(begun ? QStringLiteral("write") : QStringLiteral("open"), path,
                                                  save.explanation());
}
