// AIS messages packed field by field after the layouts of ITU-R M.1371 and
// sent as the router forwards them, so a test states what a vessel
// transmits.
#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Packs fields, most significant bit first, into six-bit armoured payload
// characters.
class AisEncoder
{
public:
    // The low width bits of value; negative values in two's complement.
    AisEncoder &field(qint64 value, int width);
    // Six-bit characters ("@" to "_" and " " to "?"), padded with "@".
    AisEncoder &text(const QString &text, int characters);
    // Zero bits fill up the last character.
    QByteArray payload() const;
    uint fillBits() const;

    QBitArray bits;
};

// Repeat indicator 3 throughout: an MMSI read from the wrong bit picks it up.
AisEncoder positionReport(int type, uint mmsi, int status, int rateOfTurn, int speed, int accuracy, int longitude,
                          int latitude, int course, int heading);

// Sentences of the prefix ("$KRAIM" or "$KRAIO") for the port, up to 60
// payload characters each, the fill bits on the last one.
QStringList routerSentences(const AisEncoder &message, const char *prefix, uint port, uint sequenceId);
