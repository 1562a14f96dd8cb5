#include "fullfolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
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
    // Written until the file system refuses for want of space, and only then full.
    const int filler = ::open(QFile::encodeName(dir.filePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (filler < 0)
        return false;
    const char block[512] = {};
    while (::write(filler, block, sizeof block) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(filler);
    return full;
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
