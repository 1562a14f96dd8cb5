// Cuts a received byte stream into lines.
//
//   noise $GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n noise $KRWBL\r\n
//         ^ a line starts at "$" or "!"            ends at LF ^
//
// A new start character drops the line in progress; bytes outside a line are
// dropped; a line longer than 95 bytes (LF included) is dropped byte by byte
// up to the next start character; lines of 5 bytes or fewer are never
// delivered. Memory is one fixed 95-byte buffer, whatever arrives.
#pragma once

#include <QString>

class LineAssembler
{
public:
    static constexpr int MaxLine = 95;

    // Walks the bytes and calls deliver(QString) for every complete line; the
    // text still ends in "\r\n".
    template<typename Deliver>
    void feed(const char *data, qint64 size, Deliver &&deliver)
    {
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '$' || c == '!') {
                m_buffer[0] = c;
                m_length = 1;
            } else if (m_length == 0) {
                continue;
            } else {
                m_buffer[m_length++] = c;
                if (c == '\n') {
                    QString line;
                    if (completeLine(&line))
                        deliver(line);
                } else if (m_length > MaxLine - 1) {
                    m_length = 0;
                }
            }
        }
    }

    void clear() { m_length = 0; }
    int pending() const { return m_length; }

private:
    // Decodes the finished line into *line and empties the buffer; false when
    // the line is to be dropped.
    bool completeLine(QString *line);

    char m_buffer[MaxLine];
    int m_length = 0;
};
