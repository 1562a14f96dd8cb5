#include "aisfeed.h"

AisEncoder positionReport(int type, uint mmsi, int status, int rateOfTurn, int speed, int accuracy, int longitude,
                          int latitude, int course, int heading)
{
    namespace P = AisLayouts::PositionReport;
    AisEncoder message(P::Bits);
    message.set(P::messageType, type).set(P::repeatIndicator, 3).set(P::mmsi, mmsi);
    message.set(P::navigationStatus, status).set(P::rateOfTurn, rateOfTurn).set(P::speedOverGround, speed);
    message.set(P::positionAccuracy, accuracy).set(P::longitude, longitude).set(P::latitude, latitude);
    message.set(P::courseOverGround, course).set(P::trueHeading, heading).set(P::timeStamp, 60);
    return message;
}

QStringList routerSentences(const AisEncoder &message, const char *prefix, uint port, uint sequenceId)
{
    return message.sentences(prefix, QString::number(sequenceId), QString::number(port, 16).toUpper());
}

QString recordText(const AisDecoder::Message &message)
{
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    if (const auto *report = std::get_if<AisPositionReport>(&message)) {
        const AisPositionFields &f = report->fields;
        return QStringLiteral("position %1: status %2, turn %3, speed %4, accuracy %5, longitude %6, latitude %7, "
                              "course %8, heading %9")
            .arg(report->mmsi)
            .arg(f.navigationStatus)
            .arg(f.rateOfTurn)
            .arg(number(f.speedOverGround))
            .arg(f.positionAccuracy)
            .arg(number(f.position.longitude), number(f.position.latitude), number(f.courseOverGround))
            .arg(f.trueHeading);
    }
    if (const auto *data = std::get_if<AisStaticReport>(&message)) {
        const AisStaticFields &f = data->fields;
        return QStringLiteral("static %1: version %2, IMO %3, call sign [%4], name [%5], type %6, bow %7, stern %8, "
                              "port %9, starboard %10, fix %11, ETA %12-%13 %14:%15, draught %16, destination [%17], "
                              "DTE %18")
            .arg(data->mmsi)
            .arg(f.aisVersion)
            .arg(f.imoNumber)
            .arg(f.callSign, f.shipName)
            .arg(f.shipType)
            .arg(f.toBow)
            .arg(f.toStern)
            .arg(f.toPort)
            .arg(f.toStarboard)
            .arg(f.positionFixType)
            .arg(f.etaMonth)
            .arg(f.etaDay)
            .arg(f.etaHour)
            .arg(f.etaMinute)
            .arg(QString::number(f.draught))
            .arg(f.destination)
            .arg(f.dte);
    }
    return QStringLiteral("nothing");
}

std::optional<qint64> sampleFormValue(const AisMessageLayouts::Layout &layout, const AisMessageLayouts::Field &field,
                                      quint32 mmsi)
{
    const QByteArray form(layout.form);
    const QByteArray key(field.key);
    if (key == "type")
        return layout.type;
    if (key == "mmsi")
        return form.endsWith("auxiliary") ? 980000000 + mmsi % 1000000 : mmsi;
    if (key == "partNumber")
        return form.startsWith('A') ? 0 : 1;
    if (key == "addressed")
        return form.startsWith("addressed");
    if (key == "structured")
        return form.endsWith("structured");
    return std::nullopt;
}
