// A router firmware file (*.efw): the whole file is the image sent to the
// router; only its header (firmwareimage.h) is read here.
#pragma once

#include <QByteArray>
#include <QString>

namespace FirmwareFile {

constexpr int packetSize = 32;

enum class Load { Ok, OpenError, TooBig, ReadError, NotFirmware };

// Reads the file into image; on any failure image is left empty. A file too
// short to hold the header is not firmware: it names no version to ask about.
// An OpenError leaves the system's reason in *why, when given.
Load load(const QString &path, QByteArray &image, QString *why = nullptr);
// What load makes of the bytes once read: Ok or NotFirmware.
Load check(const QByteArray &image);

// What the technician reads when a load fails, the path in it: "File %1 is
// very big"; empty for Ok. reason is load()'s *why of an OpenError.
QString loadFailure(Load result, const QString &path, const QString &reason = QString());

// Why a router of that firmware takes no update; empty when it does.
QString versionRefusal(bool versionKnown, unsigned major, unsigned minor);

// "Are you sure you want to install firmware version 4.2 mode N?"
QString question(const QByteArray &image);

// Packets sent as a share of the image's packets, 0 to 100.
int progress(int packet, qint64 imageSize);

} // namespace FirmwareFile
