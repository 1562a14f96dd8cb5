// The options of an input channel: the sentence filter with its shared
// table, the checksum check, the talker header and the smart function. The
// model changes first; while connected the router gets single edits.
#pragma once

#include "dialogs/filterdialog.h"

#include <QObject>
#include <QPointer>

class Board;
class EditHistory;
class QWidget;
class RouterSession;
struct ChannelRule;

class ChannelOptions : public QObject
{
    Q_OBJECT

public:
    // Dialogs open over window, scaled by scale.
    ChannelOptions(Board *board, EditHistory *history, RouterSession *session, QWidget *window, double scale);

signals:
    // A filter dialog for rule is about to open: what else it may offer.
    void filterDialogOpening(FilterDialog *dialog, const ChannelRule &rule);

private:
    void filterChecked(int channel, bool on);
    void crsChecked(int channel, bool on);
    void hdrChecked(int channel, bool on);
    void setHeader(int channel);
    void chooseSmartFunction(int channel);
    void chooseFilter(int channel);
    void showFilterUsage(uint mask);
    bool runHeaderDialog(int channel);
    void sendFilterMasks(int port, bool firstHalf, bool secondHalf);
    void sendRules(int port);

    Board *m_board;
    EditHistory *m_history;
    RouterSession *m_session;
    QWidget *m_window;
    double m_scale;
    QPointer<FilterDialog> m_filterDialog;
};
