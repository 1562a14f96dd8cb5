// Cuts a log of AIS traffic into lines, whatever the log holds: read in
// chunks, a line ends at LF, CR or both; a line longer than MaxLine bytes
// is passed over to its end and reported as too long, so memory stays one
// chunk and one line, however long a line or the log is. A last line
// without its end is delivered at the end of the device. Empty lines are no
// lines.
//
//   "!AIVDM,...*5C\r\n"   -> sink.line("!AIVDM,...*5C")
//   5 MB without a LF     -> sink.tooLongLine()
//
// The sink has line(const char *data, int size), the text valid only during
// the call, and tooLongLine().
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cerrno>
#include <memory>
#include <unistd.h>

class AisLogReader
{
public:
    // Far above the 82 characters of a sentence, with a time stamp and a
    // tag block before it.
    static constexpr int MaxLine = 1024;
    static constexpr int ChunkSize = 65536;

    // Reads the device to its end; false when reading failed.
    template <typename Sink>
    bool read(QIODevice &device, Sink &sink)
    {
        return readPieces([&](char *data, int size) { return device.read(data, size); }, sink, [] { return true; });
    }

    // Reads the open descriptor to its end as it comes, one read(2) at a
    // time: a pipe gives what it holds, so afterPiece() is called, once that
    // piece's lines have gone to the sink, at least whenever the pipe has
    // nothing more at once. Reading stops, as at the end, when afterPiece
    // returns false. False when reading failed.
    template <typename Sink, typename AfterPiece>
    bool readDescriptor(int descriptor, Sink &sink, AfterPiece afterPiece)
    {
        const auto readSome = [descriptor](char *data, int size) {
            for (;;) {
                const ssize_t got = ::read(descriptor, data, size_t(size));
                if (got >= 0 || errno != EINTR)
                    return qint64(got);
            }
        };
        return readPieces(readSome, sink, afterPiece);
    }

    enum class Piece { More, End, Failed };
    // Reads one chunk of the device and hands the sink the lines it ends;
    // at the end of the device the last line without its end too: a long
    // log taken a piece at a time, as its lines are wanted.
    template <typename Sink>
    Piece readPiece(QIODevice &device, Sink &sink)
    {
        if (!m_chunk)
            m_chunk.reset(new char[ChunkSize]);
        const qint64 size = device.read(m_chunk.get(), ChunkSize);
        if (size < 0)
            return Piece::Failed;
        if (size == 0) {
            finish(sink);
            return Piece::End;
        }
        feed(m_chunk.get(), int(size), sink);
        return Piece::More;
    }

    // Forgets the line in progress, to read a device again from its start.
    void restart()
    {
        m_carry.clear();
        m_tooLong = false;
    }

private:
    template <typename ReadSome, typename Sink, typename AfterPiece>
    bool readPieces(ReadSome readSome, Sink &sink, AfterPiece afterPiece)
    {
        const std::unique_ptr<char[]> chunk(new char[ChunkSize]);
        for (;;) {
            const qint64 size = readSome(chunk.get(), ChunkSize);
            if (size < 0)
                return false;
            // A blocking read of a file or pipe comes back empty at the end only.
            if (size == 0)
                break;
            feed(chunk.get(), int(size), sink);
            if (!afterPiece())
                break;
        }
        finish(sink);
        return true;
    }

    template <typename Sink>
    void feed(const char *data, int size, Sink &sink)
    {
        int start = 0;
        for (int i = 0; i < size; ++i) {
            if (data[i] != '\n' && data[i] != '\r')
                continue;
            if (m_carry.isEmpty() && !m_tooLong)
                deliver(data + start, i - start, sink);
            else if (take(data + start, i - start))
                deliver(m_carry.constData(), int(m_carry.size()), sink);
            endLine(sink);
            start = i + 1;
        }
        take(data + start, size - start);
    }

    template <typename Sink>
    void finish(Sink &sink)
    {
        if (!m_carry.isEmpty())
            deliver(m_carry.constData(), int(m_carry.size()), sink);
        endLine(sink);
    }

    template <typename Sink>
    void deliver(const char *data, int size, Sink &sink)
    {
        if (size > MaxLine)
            m_tooLong = true;
        else if (size > 0 && !m_tooLong)
            sink.line(data, size);
    }

    template <typename Sink>
    void endLine(Sink &sink)
    {
        if (m_tooLong)
            sink.tooLongLine();
        m_tooLong = false;
        m_carry.clear();
    }

    // Holds the bytes over for the line's next part; false once the line
    // has grown too long.
    bool take(const char *data, int size)
    {
        if (m_tooLong || m_carry.size() + size > MaxLine) {
            m_tooLong = true;
            m_carry.clear();
            return false;
        }
        m_carry.append(data, size);
        return true;
    }

    QByteArray m_carry;
    bool m_tooLong = false;
    std::unique_ptr<char[]> m_chunk; // readPiece's
};
