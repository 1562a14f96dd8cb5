// A folder where writing runs out of room part way: as root a 64 KiB tmpfs
// filled to the last block; otherwise (FileSizeLimit) this process's file
// size limit lowered to Room bytes, which the programs it starts
// inherit, with SIGXFSZ ignored so that the write fails instead.
//
//   FullFolder full(kind);  if (!full.isValid()) QSKIP(full.skipReason());
//   ... write the files that are to be there ...
//   QVERIFY(full.fill());   ... writes now fail ...
#pragma once

#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

class FullFolder
{
public:
    enum class Kind { FullFileSystem, FileSizeLimit };
    explicit FullFolder(Kind kind);
    ~FullFolder();
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    // Enough for a serial port's lock file, not for what the tests write.
    static constexpr int Room = 100;

    bool isValid() const { return m_skip.isEmpty(); }
    const char *skipReason() const { return m_skip.constData(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // From now on there is no room left.
    bool fill();
    // Room again, before the test reads what is there.
    void release();

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QByteArray m_skip;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_savedLimit{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

Q_DECLARE_METATYPE(FullFolder::Kind)
