#pragma once

#include <QWidget>

class ClickableLabel;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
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

    QPushButton *playButton() const { return m_pushButtonPlay; }
    QLabel *receivePortLabel() const { return m_labelReceivePort; }
    QLabel *crsLabel() const { return m_labelCrsLabel; }
    QLabel *crsErrorsCountLabel() const { return m_labelCrsErrorsCount; }
    QListWidget *monitorList() const { return m_listWidget; }
    MonitorDelegate *monitorDelegate() const { return m_delegate; }
    // The lines' quick filter.
    QLineEdit *filterEdit() const { return m_filterEdit; }
    // The Decoded view, in the lines' place while shown.
    QTreeWidget *decodedTable() const { return m_decodedTable; }
    void setDecodedShown(bool on);
    bool decodedShown() const { return m_decodedShown; }
    // "REC 1234" while the monitor records to a file; empty otherwise.
    QLabel *recordingLabel() const { return m_labelRecording; }
    // While the monitor shares its lines: "Sharing: 3 clients", in the
    // maker's link's place; red when other machines can connect. An empty
    // text brings the link back.
    void setSharing(const QString &text, const QString &toolTip, bool beyondLoopback);
    QLabel *sharingLabel() const { return m_labelSharing; }
    ClickableLabel *lockLabel() const { return m_labelLock; }
    QPushButton *viewSmallButton() const { return m_pushButtonViewSmall; }
    QPushButton *viewBigButton() const { return m_pushButtonViewBig; }
    QPushButton *viewSpeedButton() const { return m_pushButtonViewSpeed; }
    QLabel *vestrelLabel() const { return m_labelVestrel; }
    // Shown while the board differs from the rules the router has stored.
    QLabel *notStoredLabel() const { return m_labelNotStored; }
    // Over the list's top right corner while the monitor is paused.
    QLabel *pausedLabel() const { return m_labelPaused; }
    // Shows text there; an empty one hides it.
    void setPausedText(const QString &text);
    // Shown while the board differs from the rules last kept in a file or
    // the router.
    QLabel *notSavedLabel() const { return m_labelNotSaved; }

    // Shows or hides the lock indicator; red "LOCK" or blue "UNLOCK".
    void setLockView(bool visible, bool locked);

    // Collapses to a strip of 30 units with the legend beside the view
    // buttons, or expands back to the monitor list.
    void viewSmall();
    void viewBig();
    bool bigView() const { return m_big; }

    // Fits the frame, the list and the bottom row to the current height.
    // Also runs on every resize, since the status bar resizes us only when
    // its layout runs, after the caller has changed its height.
    void relayout();

    // delta > 0: remembers the widths of the widget, the frame, the line and
    // the list and makes each delta wider; delta <= 0: restores them.
    void widen(int delta);

    // The height that shows lines of the monitor in the big view.
    int heightForLines(int lines) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int scaled(int designValue) const;
    QPushButton *flatButton(const QString &icon);
    QLabel *textLabel(const QString &text, bool bold = false);
    QLabel *legendLabel(const QString &text);
    QList<QWidget *> monitorRow() const; // what the strip hides
    QList<QWidget *> bottomRow() const;  // what the strip moves up
    void placePausedLabel();
    // The Decoded view in the list's place, at its size.
    void placeDecodedTable();

    const double m_scale;
    bool m_big = true;
    bool m_decodedShown = false;
    QList<int> m_widths; // widget, frame, line, list, as remembered by widen()

    QFrame *m_frameNmeaOutput;
    QFrame *m_line;
    QPushButton *m_pushButtonPlay;
    QLabel *m_label;
    QLabel *m_labelReceivePort;
    QLabel *m_labelCrsLabel;
    QLabel *m_labelCrsErrorsCount;
    QPushButton *m_pushButtonViewSmall;
    QPushButton *m_pushButtonViewSpeed;
    QListWidget *m_listWidget;
    MonitorDelegate *m_delegate;
    QLineEdit *m_filterEdit;
    QTreeWidget *m_decodedTable;
    QLabel *m_labelRecording;
    QLabel *m_labelRs422;
    QLabel *m_labelRs232;
    QLabel *m_labelView;
    ClickableLabel *m_labelLock;
    QLabel *m_labelVestrel;
    QLabel *m_labelNotStored;
    QLabel *m_labelPaused;
    QLabel *m_labelNotSaved;
    QLabel *m_labelSharing;
    QPushButton *m_pushButtonViewBig;
};
