#include "protocol/standardoutput.h"

#include "protocol/savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace StandardOutput {

namespace {

int firstError = 0;

bool failed(int error)
{
    if (!firstError)
        firstError = error ? error : EIO;
    return false;
}

} // namespace

void guard()
{
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
        // Open for reading only, a write to it fails with EBADF, as on the closed one.
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
    }
}

bool write(const QByteArray &bytes)
{
    if (firstError)
        return false;
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return failed(errno);
    return true;
}

bool write(const QString &text)
{
    return write(text.toUtf8());
}

bool flush()
{
    if (firstError)
        return false;
    errno = 0;
    return std::fflush(stdout) == 0 || failed(errno);
}

int failure()
{
    return firstError;
}

bool readerGone()
{
    return firstError == EPIPE;
}

QString failureText()
{
    return QStringLiteral("cannot write standard output: ")
        + writeFailureExplanation(firstError, QStringLiteral("send it where it can be written"));
}

int finish(const char *program, int status, int writeError)
{
    flush();
    // Also what went out around write(), through a QTextStream on stdout.
    if (std::ferror(stdout))
        failed(errno);
    if (!firstError || readerGone())
        return status;
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(failureText()));
    return writeError;
}

} // namespace StandardOutput
