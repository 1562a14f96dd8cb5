#pragma once

#include <QWidget>

class ClickableLabel;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class MonitorDelegate;

// The strip along the bottom of the main window: the NMEA monitor list and
// its controls, the colour legend of the routing board, the lock indicator,
// the CRS error count and a link to the maker's web site. It is passive: the
// main window fills the labels and the list and drives the view buttons; this
// class only knows its own layout.
//
// Scaling: the children are built at their design geometry (96 dots per
// inch); the main window's scaling pass moves and sizes them together with
// the rest of the window. The factor given here serves the geometry this
// widget works out later by itself (the 30-unit strip, the bottom row after
// a height change), with every product truncated toward zero like the pass.
class StatusArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *vestrelUrl = "https://example.com/kl9";

    explicit StatusArea(double scale, QWidget *parent = nullptr);

    QPushButton *playButton() const { return pushButton_play; }
    QLabel *receivePortLabel() const { return label_receive_port; }
    QLabel *crsLabel() const { return labelCrsLabel; }
    QLabel *crsErrorsCountLabel() const { return labelCrsErrorsCount; }
    QListWidget *monitorList() const { return listWidget; }
    MonitorDelegate *monitorDelegate() const { return delegate; }
    // "REC 1234" while the monitor records to a file; empty otherwise.
    QLabel *recordingLabel() const { return label_recording; }
    ClickableLabel *lockLabel() const { return label_lock; }
    QPushButton *viewSmallButton() const { return pushButton_view_small; }
    QPushButton *viewBigButton() const { return pushButton_view_big; }
    QPushButton *viewSpeedButton() const { return pushButton_view_speed; }
    QLabel *vestrelLabel() const { return label_vestrel; }
    // Shown while the board differs from the rules the router has stored.
    QLabel *notStoredLabel() const { return label_not_stored; }

    // Shows or hides the lock indicator; red "LOCK" or blue "UNLOCK".
    void setLockView(bool visible, bool locked);

    // Collapses to a strip of 30 units with the legend beside the view
    // buttons, or expands back to the monitor list.
    void viewSmall();
    void viewBig();
    bool bigView() const { return big; }

    // Fits the frame, the list and the bottom row to the current height.
    // Also runs on every resize, since the status bar resizes us only when
    // its layout runs, after the caller has changed its height.
    void relayout();

    // delta > 0: remembers the widths of the widget, the frame, the line and
    // the list and makes each delta wider; delta <= 0: restores them.
    void widen(int delta);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int scaled(int designValue) const;
    QPushButton *flatButton(const QString &icon);
    QLabel *textLabel(const QString &text, bool bold = false);
    QLabel *legendLabel(const QString &text);
    QList<QWidget *> monitorRow() const; // what the strip hides
    QList<QWidget *> bottomRow() const;  // what the strip moves up

    const double scale;
    bool big = true;
    QList<int> widths; // widget, frame, line, list, as remembered by widen()

    QFrame *frame_nmea_output;
    QFrame *line;
    QPushButton *pushButton_play;
    QLabel *label;
    QLabel *label_receive_port;
    QLabel *labelCrsLabel;
    QLabel *labelCrsErrorsCount;
    QPushButton *pushButton_view_small;
    QPushButton *pushButton_view_speed;
    QListWidget *listWidget;
    MonitorDelegate *delegate;
    QLabel *label_recording;
    QLabel *label_rs422;
    QLabel *label_rs232;
    QLabel *label_view;
    ClickableLabel *label_lock;
    QLabel *label_vestrel;
    QLabel *label_not_stored;
    QPushButton *pushButton_view_big;
};
