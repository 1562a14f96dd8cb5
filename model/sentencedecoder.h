// A received NMEA 0183 sentence taken apart into the named values of its
// formatter's layout (model/sentencelayouts.h), with its validity and
// checksum state:
//
//   $GPGGA,210501.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*hh
//   talker "GP", formatter "GGA", checksum ok, valid (quality 1)
//   utcTime "21:05:01.00", latitude 48.1173, longitude 11.5166667, quality 1,
//   satellites 8, hdop 0.9, altitude 545.4, geoidSeparation 46.9, dgpsAge null,
//   dgpsStation null
//
// Proprietary ($P...), unknown and AIS sentences give their fields as
// text, numbered from 1. An empty field is null. A field that does not read
// as its kind keeps its text and makes the sentence invalid; so do missing
// fields, a status V or a mode of no fix. Fields past a sentence's table
// are given as numbered ones at their place ("field13"). The values are
// spans of the sentence and numbers in a fixed array: no allocation per
// field, the rendering (sentencejson.h) apart.
#pragma once

#include "model/sentencelayouts.h"

#include <QString>
#include <QStringView>

class DecodedSentence
{
public:
    // More than an 82-character sentence can hold; the rest of a longer
    // line is left out, which makes it invalid.
    static constexpr int MaxFields = 80;

    enum class Checksum : quint8 { None, Ok, Bad };
    enum class State : quint8 { Null, Number, Text, Bad };

    // Takes any line, with or without its line end.
    static DecodedSentence decode(const QString &sentence);

    const QString &sentence() const { return m_sentence; }
    QStringView talker() const { return span(m_talker); }
    QStringView formatter() const { return span(m_formatter); }
    // Null for a sentence decoded as numbered fields.
    const SentenceLayouts::Layout *layout() const { return m_layout; }
    Checksum checksum() const { return m_checksum; }
    bool isValid() const { return m_valid; }

    int count() const { return m_count; }
    // "latitude", "prn2", "field3".
    QString name(int i) const;
    State state(int i) const { return m_values[i].state; }
    // Null for numbered fields.
    const SentenceLayouts::Field *field(int i) const { return m_values[i].field; }
    double number(int i) const { return m_values[i].number; }
    // The text as sent, of both fields of a pair; for a Time or Date, as
    // given out: "21:05:01.00", "1994-03-23".
    QString text(int i) const;

private:
    struct Span {
        int begin;
        int length;
    };
    struct Value {
        const SentenceLayouts::Field *field;
        int place; // the group's number, or the field's for numbered ones
        State state;
        double number;
        Span text;
    };

    DecodedSentence() = default;
    QStringView span(Span s) const { return QStringView(m_sentence).mid(s.begin, s.length); }
    void add(const SentenceLayouts::Field *field, int place, State state, double number, Span text);
    void decodeLayout(const Span *fields, int count);
    void decodeField(const SentenceLayouts::Field &field, int group, const Span *fields);
    void addNumbered(const Span *fields, int from, int count);

    QString m_sentence;
    Span m_talker = {0, 0};
    Span m_formatter = {0, 0};
    const SentenceLayouts::Layout *m_layout = nullptr;
    Checksum m_checksum = Checksum::None;
    bool m_valid = true;
    int m_count = 0;
    // Only the first m_count are set.
    Value m_values[MaxFields + 1];
};
