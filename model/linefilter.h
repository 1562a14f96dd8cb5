// Which lines the monitor shows: a quick filter and "bad checksums only".
//
//   GP, RMC, GPRMC   a talker, a formatter or both, as a sentence's address
//                    is written (capitals and digits, a letter first): the
//                    sentences of that address
//   anything else    the lines that contain it, in any case ("4807", "gsv",
//                    ",A,")
#pragma once

#include <QString>
#include <QStringView>

class LineFilter
{
public:
    void setText(const QString &text);
    void setBadChecksumsOnly(bool on) { m_badOnly = on; }
    bool badChecksumsOnly() const { return m_badOnly; }
    // Lets every line through.
    bool isOpen() const { return m_text.isEmpty() && !m_badOnly; }

    // A line as received, without its line end.
    bool matches(const QString &line) const;

private:
    bool addressMatches(QStringView line) const;

    QString m_text;
    bool m_address = false;
    bool m_badOnly = false;
};
