// The tool's colours, named once for the board, the status widget's legend,
// the progress windows and the tests.
//
//   blue    RS-422 ports (outputs 0-7, inputs 0-9) and the board's titles
//   green   RS-232 ports (outputs 8-11, inputs 10-11)
//   orange  the port or channel the monitor shows, and the router's status
//   violet  the output port being edited
//   amber   an active smart function, and the firmware progress
//   red     the lock
//   red     what wants the eye: an output port with more to send than its
//           line carries, a surveyed port over its line or with bad
//           checksums, the monitor's recording mark
//   crimson a monitor line with a wrong checksum, and its badge
//   the AIS target plot: its sea, range rings, targets and the selected one
//   amber   an AIS target passing within the CPA and TCPA limits, in the
//           list; red on the plot
//   the Decoded view: green a valid sentence, red one not valid or with a
//           bad checksum, grey a stale row
#pragma once

#include <QColor>
#include <QString>

namespace Palette {

inline const QColor Rs422Blue(5, 0, 180);
inline const QColor Rs232Green(29, 177, 0);
inline const QColor ViewOrange(255, 95, 0);
inline const QColor EditViolet(85, 40, 245);
inline const QColor SmartAmber(255, 199, 1);
inline const QColor AlertRed(204, 0, 0);
inline const QColor BadLineCrimson(176, 0, 64);
inline const QColor LockRed(229, 22, 28);
inline const QColor UnlockBlue(66, 133, 244);
inline const QColor ConnectCyan(0, 206, 255);      // the connect progress window
inline const QColor ProgressButtonGrey(214, 214, 214);
inline const QColor WaitSaveRed(240, 102, 104);    // the save-wait window
inline const QColor PlotSea(236, 244, 250);
inline const QColor PlotRing(140, 160, 180);
inline const QColor PlotTarget(0, 90, 50);
inline const QColor PlotSelected(220, 0, 120);
inline const QColor PlotOwnShip(0, 0, 0);
inline const QColor PlotClose(204, 0, 0);
inline const QColor ListClose(255, 214, 120);
inline const QColor DecodedValid(0, 130, 40);
inline const QColor DecodedStale(128, 128, 128);

// As a style sheet writes it: "rgb(5,0,180)".
inline QString css(const QColor &colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace Palette
