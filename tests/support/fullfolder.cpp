#include "fullfolder.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

FullFolder::FullFolder(Kind kind) : kind(kind)
{
    if (!dir.isValid()) {
        skip = "no temporary folder";
        return;
    }
    if (kind == Kind::FullFileSystem) {
        if (geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            skip = "a small filesystem can be mounted only by root (with the right to mount)";
        else
            mounted = true;
    }
}

FullFolder::~FullFolder()
{
    release();
    if (mounted)
        ::umount(QFile::encodeName(dir.path()).constData());
}

bool FullFolder::fill()
{
    if (kind == Kind::FileSizeLimit) {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        savedLimit = limit;
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        limit.rlim_cur = Room;
        limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return limited;
    }
    QFile filler(dir.filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(512, 'x');
    while (filler.write(block) > 0) {
    }
    return true;
}

void FullFolder::release()
{
    if (limited) {
        setrlimit(RLIMIT_FSIZE, &savedLimit);
        std::signal(SIGXFSZ, savedHandler);
        limited = false;
    }
    if (mounted)
        QFile::remove(dir.filePath(QStringLiteral(".filler")));
}
