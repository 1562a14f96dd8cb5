#include "fullfolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullFolder::FullFolder(Kind kind) : m_kind(kind)
{
    if (!m_dir.isValid()) {
        m_skip = "no temporary folder";
        return;
    }
    if (kind == Kind::FullFileSystem) {
        if (geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            m_skip = "a small filesystem can be mounted only by root (with the right to mount)";
        else
            m_mounted = true;
    }
}

FullFolder::~FullFolder()
{
    release();
    if (m_mounted)
        ::umount(QFile::encodeName(m_dir.path()).constData());
}

bool FullFolder::fill()
{
    if (m_kind == Kind::FileSizeLimit) {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        m_savedLimit = limit;
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        limit.rlim_cur = Room;
        m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_limited;
    }
    // Written until the file system refuses for want of space, and only then full.
    const int filler = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral(".filler"))).constData(),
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
    if (m_limited) {
        setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        std::signal(SIGXFSZ, m_savedHandler);
        m_limited = false;
    }
    if (m_mounted)
        QFile::remove(m_dir.filePath(QStringLiteral(".filler")));
}
