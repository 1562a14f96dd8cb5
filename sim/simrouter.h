// The router simulator: plays the KL-9 at the far end of a pseudo-terminal.
//
// The simulator has its own line speed and hears only what is sent at that
// speed: the line speed is read from the pseudo-terminal for every chunk
// received, and bytes sent at another speed are lost, as on a real line.
//
//   tool  $KRCNT\r\n        at the router's speed
//   sim   $KRCNU,0*5D\r\n   then listens at 115200
//   tool  $KRCNT\r\n        at 115200
//   sim   $KRCNU,0*5D\r\n   connected, then its mode and error code, and its
//                           lock status when it has a lock password;
//                           "$KRDCN\r\n" goes back to its own speed
//
// It routes by the configuration it is given, the ship installation unless
// the caller brings another, and sends it on "$KRRLD\r\n". The tool's edits
// and uploads change it; "$KRSVR\r\n" stores it, "$KRDCN\r\n" brings the
// stored one back. The stored configuration may live in a rules file:
//
//   start        rules file there: both configurations from it
//                rules file missing: the given configuration, written to it
//   $KRSVR\r\n   the working configuration written to the file, then $KRSRO\r\n;
//                $KRSRE\r\n, and nothing stored, when it cannot be written
//
// Once the tool views a port or channel it forwards that traffic, from
// instruments named after the input ports (devices.h), until another view,
// "$KRVVW,255\r\n" or a disconnect:
//
//   tool  $KRVVW,242\r\n
//   sim   $KRVVW,242\r\n                       the view served, then the gyro on input 2:
//   sim   $HEHDT,33.4,T*1B\r\n  $HEHDG,...      paced by a timer, in batches; never faster
//                                             than 115200 baud carries
//
// While the tool runs its AIS test, from "$KRATM,ON\r\n" to "$KRATM,OFF\r\n",
// a disconnect or the next connect request, it forwards the AIS traffic too
// (aistraffic.h), taking turns with the view at the same pace:
//
//   tool  $KRATM,ON\r\n
//   sim   $KRAIP,5328.0000,N,00352.0000,E*HH\r\n  $KRAIO,1,1,,4,...  $KRAIM,...
//
// Recorded traffic (replay.h) takes the place of the instruments of the
// inputs it plays on: each line goes, at its time, where the view and the
// AIS test forward that input's lines, through the same rules.
//
// The service, lock, mode and firmware commands are answered as router.h
// lists them. "$KRFWW\r\n" after an accepted image reboots the router: it
// listens at its own speed again, with the image's version and mode, and
// the tool has to connect anew.
#pragma once

#include "sim/replay.h"
#include "sim/router.h"
#include "model/routerconfig.h"
#include "sim/shipconfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <limits>

class SimRouter : public QObject
{
    Q_OBJECT

public:
    struct Options {
        QString linkName = QStringLiteral("kl9-sim");
        qint32 speed = 38400;
        int routerPort = 0;
        bool verbose = false;
        RouterConfig configuration = shipInstallation();
        // The router's memory as a rules file (*.krr); empty: memory only.
        QString rulesFile;
        // The rules file is only read, and must be there; stores stay in memory.
        bool rulesFileReadOnly = false;
    };

    explicit SimRouter(const Options &options, QObject *parent = nullptr);
    ~SimRouter() override;

    // Takes the stored configuration from the rules file of the options, or
    // writes the file when it is missing; once, the first start() does it
    // when not called before. False with *error set when the file does not
    // load or cannot be written; the router keeps the given configuration.
    bool loadStoredConfiguration(QString *error = nullptr);
    // Opens the pseudo-terminal and puts its link into the virtual-ports
    // folder; false with *error set when that, or loading the rules file,
    // fails, or when the link name leads to another running simulator.
    bool start(QString *error = nullptr);
    // Closes the pseudo-terminal and removes the link, unless another
    // simulator's has replaced it: to the tool this is a pulled adapter.
    void stop();
    bool isRunning() const;

    // Own line speed and router port number. An idle router listens at a new
    // speed at once; a connected one stays at 115200 until disconnected.
    void setSpeed(qint32 baud);
    qint32 speed() const;
    void setRouterPort(int port);
    int routerPort() const;

    // The working configuration: what a download reports.
    void setConfiguration(const RouterConfig &configuration);
    RouterConfig configuration() const;
    // What "$KRSVR\r\n" last stored, or the starting configuration.
    RouterConfig storedConfiguration() const;

    // Firmware version, mode and error code, told with the next connection
    // or version request. setMode() takes 1 to 8 Latin letters and digits;
    // false, and the mode kept, for anything else.
    void setFirmware(const Sim::FirmwareVersion &version);
    bool setMode(const QString &text);
    void setErrorCode(const Sim::ErrorCode &error);

    // The chip identity, 16 bytes; false, and the identity kept, for any other length.
    bool setChipId(const QByteArray &bytes);
    // The lock password, 1 to 20 Latin letters and digits, empty for none;
    // the access it grants, 1 to 5 (2 to start with); the access a tool
    // holds on connecting, 0 to 5 (0 to start with). False, and the value
    // kept, for anything else.
    bool setPassword(const QString &text);
    QString password() const;
    bool setAccessCode(int code);
    bool setAccessOnConnect(int code);

    // Firmware faults (router.h); what the last transfer brought, and
    // whether the router rebooted into it.
    void setFirmwareFaults(const Sim::FirmwareFaults &faults);
    QByteArray firmwareImage() const;
    bool hasRebooted() const;

    bool isAisTestOn() const;

    QString linkName() const;
    QString linkPath() const;   // the link in the virtual-ports folder
    QString devicePath() const; // the pseudo-terminal's slave device

    // Fault switches.
    void setBusy(bool on);                 // answer "$KRCNB\r\n" to every connect request
    void setSilentAfterConnect(bool on);   // answer nothing once connected
    void setWrongChecksums(bool on);       // every checksum sent is off by one
    void setNoise(bool on);                // random bytes between sentences
    void setSaveFails(bool on);            // answer "$KRSRE\r\n" to every store, storing nothing
    void setBusyOnStore(bool on);          // answer "$KRCNB\r\n" to every store, storing nothing
    void setStoreAltered(bool on);         // store output 0 at another speed, and answer stored

    // Forwarded traffic, the view's and the AIS test's together: lines per
    // second, 10 to start with; FullLine, or any rate above what the line
    // carries, saturates it.
    static constexpr int FullLine = std::numeric_limits<int>::max();
    void setTrafficRate(int linesPerSecond);
    // Percent of the instruments' lines that come with a wrong checksum, 0 to 100.
    void setBadChecksumShare(int percent);
    // The AIS test's vessels: that many of a fleet (fleet.h), or 0 for the
    // scene's; from the next AIS test on.
    void setAisTargets(int vessels);

    // Plays recorded traffic on the inputs from the first start() on, or at
    // once when the router runs; false, with *error saying why, when a file
    // cannot be played.
    bool setReplay(const Sim::ReplayOptions &options, QString *error = nullptr);

    // The router's lock status ("$KRLCK,") and flash bank ("$KRFBK,")
    // reports, written at once as given, whatever their values.
    void sendLockStatus(bool locked, int code);
    void sendFlashBank(int bank);

    // Writes bytes to the line as they are, whatever the speeds.
    [[nodiscard]] bool sendRaw(const QByteArray &bytes);
    // Reads what the tool has written so far, without waiting for the event loop.
    void pump();

    bool isConnected() const;    // the handshake at 115200 was answered
    qint32 listenSpeed() const;  // the speed the simulator hears at now
    // The newest complete lines heard, in order: enough for a test to read
    // back, never a store that grows with the hours a simulator runs.
    static constexpr int HeardLinesKept = 10000;
    QStringList receivedLines() const;
    void clearReceived();

signals:
    void lineReceived(const QString &line, qint32 speed);
    // The router's own sentences; forwarded traffic goes unreported.
    void lineSent(const QString &line, qint32 speed);
    void connectedChanged(bool connected);
    // A file played to its end, with the lines it skipped, or one that
    // could not be read on.
    void replayReport(const QString &text);

private:
    class Private;
    Private *m_d;
};
