/*
 * Builds the monitor list, its controls and a legend row at fixed design coordinates, then refits
 * them when the height, width or view changes. Height changes go through relayout(), where the
 * list takes up the difference and the row beneath it shifts along. viewSmall() and viewBig() set
 * m_big, hide or show the upper row and call relayout(); resizeEvent() calls it again when the new
 * size arrives. The decoded table is kept on the list's rectangle, and setDecodedShown() decides
 * which of the two monitorRow() hands out. sizeHint() repeats the frame's size, so the frame is
 * sized before updateGeometry() is called.
 */
#include "widgets/statusarea.h"

#include "widgets/kl9resources.h"
#include "widgets/monitordelegate.h"
#include "widgets/palette.h"
#include "widgets/clickablelabel.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Design values the layout is worked out from after a height change.
const int designHeight = 197;
// These values interlock: the list starts at 30 and ends at 30 + 141 = 171, the bottom row starts
// at 172, and its 25-high button ends at 197. The constructor's form table repeats the same
// numbers, so both places have to change together.
const int designBottomRowY = 172;
const int designListHeight = 141;
const int stripHeight = 30;

QString legendStyle(const QColor &colour)
{
    return QStringLiteral("QLabel { background-color: %1; color: white; border-style: inset; "
                          "border-width: 1px; font-size:10pt}")
        .arg(Palette::css(colour));
}

// A width the caller has fixed stays fixed, at the new value.
void setWidth(QWidget *w, int width)
{
    // With equal limits a plain resize() would be clamped back to the old width, so the limits
    // themselves have to move.
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(width);
    else
        w->resize(width, w->height());
}

} // namespace

StatusArea::StatusArea(double scale, QWidget *parent)
    : QWidget(parent), m_scale(scale)
{
    kl9InitResources();
    setObjectName(QStringLiteral("statusWidget"));
    // The status bar must not stretch us: the main window sizes the bar from our height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Created before the other children because flatButton(), textLabel() and legendLabel() parent
    // what they make to this frame.
    m_frameNmeaOutput = new QFrame(this);
    m_frameNmeaOutput->setFrameShape(QFrame::StyledPanel);
    m_frameNmeaOutput->setFrameShadow(QFrame::Raised);

    m_line = new QFrame(m_frameNmeaOutput);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);

    m_pushButtonPlay = flatButton(QStringLiteral(":/icons/player_pause.png"));
    m_label = textLabel(tr("Receive NMEA:"));
    m_labelReceivePort = textLabel(QString(), true);
    m_labelReceivePort->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Palette::css(Palette::ViewOrange)));
    m_labelCrsLabel = textLabel(tr("CRS Errors:"));
    m_labelCrsErrorsCount = textLabel(QString());
    m_labelCrsLabel->hide();
    m_labelCrsErrorsCount->hide();
    m_pushButtonViewSmall = flatButton(QStringLiteral(":/icons/arrow_up.png"));
    m_pushButtonViewSpeed = flatButton(QStringLiteral(":/icons/arrow_right.png"));

    m_listWidget = new QListWidget(m_frameNmeaOutput);
    QFont listFont = m_listWidget->font();
    listFont.setPointSize(8);
    m_listWidget->setFont(listFont);
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    m_listWidget->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines are selected only to be copied.
    m_listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one text row: the list need not measure each one.
    m_listWidget->setUniformItemSizes(true);
    // setItemDelegate() does not take ownership; the list as parent is what deletes the delegate.
    m_delegate = new MonitorDelegate(m_listWidget);
    m_listWidget->setItemDelegate(m_delegate);
    // On the viewport, so that it stays over the lines as the list grows;
    // placed by hand, out of the scaling pass's form.
    m_labelPaused = new QLabel(m_listWidget->viewport());
    m_labelPaused->setObjectName(QStringLiteral("label_paused"));
    QFont pausedFont = m_labelPaused->font();
    pausedFont.setBold(true);
    m_labelPaused->setFont(pausedFont);
    m_labelPaused->setFrameShape(QFrame::Box);
    m_labelPaused->setMargin(2);
    m_labelPaused->setAutoFillBackground(true);
    m_labelPaused->hide();
    // Installed only once m_labelPaused exists, since eventFilter() places that label whenever the
    // viewport is resized.
    m_listWidget->viewport()->installEventFilter(this);
    m_filterEdit = new QLineEdit(m_frameNmeaOutput);
    m_filterEdit->setFont(listFont);
    m_filterEdit->setPlaceholderText(tr("Filter"));
    m_decodedTable = new QTreeWidget(m_frameNmeaOutput);
    m_decodedTable->setFont(listFont);
    m_decodedTable->setRootIsDecorated(false);
    m_decodedTable->setUniformRowHeights(true);
    m_decodedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_decodedTable->setFocusPolicy(Qt::NoFocus);
    m_decodedTable->setWordWrap(false);
    m_decodedTable->hide();
    m_labelRecording = textLabel(QString(), true);
    // A palette, not a style sheet: it changes every second while recording.
    QPalette recordingPalette = m_labelRecording->palette();
    recordingPalette.setColor(QPalette::WindowText, Palette::AlertRed);
    m_labelRecording->setPalette(recordingPalette);

    m_labelRs422 = legendLabel(tr("RS-422"));
    m_labelRs422->setStyleSheet(legendStyle(Palette::Rs422Blue));
    m_labelRs232 = legendLabel(tr("RS-232"));
    m_labelRs232->setStyleSheet(legendStyle(Palette::Rs232Green));
    m_labelView = legendLabel(tr("VIEW"));
    m_labelView->setStyleSheet(legendStyle(Palette::ViewOrange));

    m_labelLock = new ClickableLabel(m_frameNmeaOutput);
    m_labelLock->setAlignment(Qt::AlignCenter);
    // Gives the label its text and colour from the start, but keeps it hidden until a caller asks
    // for it.
    setLockView(false, false);

    m_labelVestrel = legendLabel(QString());
    m_labelVestrel->setStyleSheet(legendStyle(Palette::EditViolet));
    const QUrl url(QString::fromLatin1(vestrelUrl));
    // Anchors take the palette's link colour unless told otherwise.
    m_labelVestrel->setText(QStringLiteral("<a href=\"%1\" style=\"color: white; text-decoration: none;\">%2</a>")
                               .arg(url.toString(), url.host() + url.path()));
    m_labelVestrel->setTextFormat(Qt::RichText);
    m_labelVestrel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // If the label opened links itself, it would not emit linkActivated and the handler below
    // would never run.
    m_labelVestrel->setOpenExternalLinks(false);
    connect(m_labelVestrel, &QLabel::linkActivated, this,
            [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });

    m_pushButtonViewBig = flatButton(QStringLiteral(":/icons/arrow_down.png"));
    m_pushButtonViewBig->hide();

    // In the bottom row, so that the strip shows it too.
    m_labelNotStored = new QLabel(tr("Not stored in the router"), m_frameNmeaOutput);
    m_labelNotSaved = new QLabel(tr("Not saved"), m_frameNmeaOutput);
    m_labelSharing = new QLabel(m_frameNmeaOutput);
    m_labelSharing->hide();
    for (QLabel *note : {m_labelNotStored, m_labelNotSaved}) {
        QFont noteFont = note->font();
        noteFont.setBold(true);
        note->setFont(noteFont);
        note->hide();
    }

    // Design geometry at 96 dots per inch: x, y, width, height. The two
    // captions and the lock label are as wide as their texts need in DejaVu
    // Sans, the usual Linux desktop font, at 96 and 144 dots per inch.
    const struct {
        QWidget *widget;
        const char *name;
        int x, y, width, height;
    } form[] = {
        {m_frameNmeaOutput, "frame_nmea_output", 0, 0, 902, 197},
        {m_pushButtonPlay, "pushButton_play", 6, 3, 33, 25},
        {m_label, "label", 39, 6, 103, 20},
        {m_labelReceivePort, "label_receive_port", 143, 6, 242, 20},
        {m_labelCrsLabel, "labelCrsLabel", 502, 6, 78, 20},
        {m_labelCrsErrorsCount, "labelCrsErrorsCount", 580, 6, 55, 20},
        {m_labelRecording, "label_recording", 645, 6, 120, 20},
        {m_pushButtonViewSmall, "pushButton_view_small", 770, 3, 33, 25},
        {m_pushButtonViewSpeed, "pushButton_view_speed", 810, 3, 33, 25},
        {m_filterEdit, "lineEdit_filter", 390, 5, 107, 22},
        {m_listWidget, "listWidget", 4, 30, 843, 141},
        {m_decodedTable, "treeWidget_decoded", 4, 30, 843, 141},
        {m_labelRs422, "label_rs422", 10, 172, 54, 20},
        {m_labelRs232, "label_rs232", 68, 172, 54, 20},
        {m_labelView, "label_view", 130, 172, 50, 20},
        {m_labelLock, "label_lock", 200, 172, 57, 20},
        {m_labelNotStored, "label_not_stored", 270, 172, 220, 20},
        {m_labelNotSaved, "label_not_saved", 495, 172, 95, 20},
        {m_labelSharing, "label_sharing", 595, 172, 171, 20},
        {m_labelVestrel, "label_vestrel", 635, 172, 131, 20},
        {m_pushButtonViewBig, "pushButton_view_big", 770, 172, 33, 25},
        {m_line, "line", 0, 0, 850, 3},
    };
    // Sets the geometry unscaled, although flatButton() has already scaled the icon sizes.
    // Coordinates are relative to the parent: this widget for the frame, the frame for the rest.
    for (const auto &place : form) {
        place.widget->setObjectName(QString::fromLatin1(place.name));
        place.widget->setGeometry(place.x, place.y, place.width, place.height);
    }
    resize(m_frameNmeaOutput->size());
}

// Truncates rather than rounds: 141 at a scale of 1.25 is 176.25 and gives 176.
int StatusArea::scaled(int designValue) const
{
    return static_cast<int>(designValue * m_scale);
}

QPushButton *StatusArea::flatButton(const QString &icon)
{
    auto *button = new QPushButton(m_frameNmeaOutput);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(scaled(20), scaled(20)));
    return button;
}

QLabel *StatusArea::textLabel(const QString &text, bool bold)
{
    auto *l = new QLabel(text, m_frameNmeaOutput);
    QFont f = l->font();
    f.setPointSize(10);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QLabel *StatusArea::legendLabel(const QString &text)
{
    auto *l = new QLabel(text, m_frameNmeaOutput);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QList<QWidget *> StatusArea::monitorRow() const
{
    // Only the table or the list is returned, never both, so viewBig() cannot bring up the one
    // that is switched off. The speed button is left out and therefore stays visible in the strip.
    return {m_pushButtonPlay, m_label, m_labelReceivePort, m_labelRecording, m_filterEdit,
            m_decodedShown ? static_cast<QWidget *>(m_decodedTable) : m_listWidget, m_pushButtonViewSmall};
}

void StatusArea::placeDecodedTable()
{
    // The scaling pass's minimum would keep it taller than a shrunk list.
    m_decodedTable->setMinimumSize(m_listWidget->size());
    m_decodedTable->setGeometry(m_listWidget->geometry());
}

void StatusArea::setDecodedShown(bool on)
{
    // The flag is kept even in the small view, where both widgets stay hidden; viewBig() later
    // reads it through monitorRow() and shows the right one.
    m_decodedShown = on;
    m_decodedTable->setVisible(on && m_big);
    m_listWidget->setVisible(!on && m_big);
}

QList<QWidget *> StatusArea::bottomRow() const
{
    return {m_labelRs422, m_labelRs232, m_labelView, m_labelLock, m_labelNotStored, m_labelNotSaved, m_labelVestrel,
            m_labelSharing, m_pushButtonViewBig};
}

// The sharing note and the link overlap, as both end at 766 in the form (595 + 171 and 635 + 131).
// The two setVisible() calls use opposite conditions so that one replaces the other.
void StatusArea::setSharing(const QString &text, const QString &toolTip, bool beyondLoopback)
{
    QPalette palette = m_labelSharing->palette();
    palette.setColor(QPalette::WindowText, beyondLoopback ? Palette::AlertRed : Palette::Rs422Blue);
    m_labelSharing->setPalette(palette);
    m_labelSharing->setText(text);
    m_labelSharing->setToolTip(toolTip);
    m_labelSharing->setVisible(!text.isEmpty());
    m_labelVestrel->setVisible(text.isEmpty());
}

void StatusArea::setLockView(bool visible, bool locked)
{
    if (locked) {
        m_labelLock->setText(tr("LOCK"));
        m_labelLock->setStyleSheet(legendStyle(Palette::LockRed));
    } else {
        m_labelLock->setText(tr("UNLOCK"));
        m_labelLock->setStyleSheet(legendStyle(Palette::UnlockBlue));
    }
    m_labelLock->setVisible(visible);
}

// Placement comes last because the label's size, and so its distance from the right edge, depends
// on the new text.
void StatusArea::setPausedText(const QString &text)
{
    m_labelPaused->setText(text);
    m_labelPaused->setVisible(!text.isEmpty());
    placePausedLabel();
}

void StatusArea::placePausedLabel()
{
    // The window's scaling pass gives every label a least size; this one
    // takes its text's.
    m_labelPaused->setMinimumSize(0, 0);
    m_labelPaused->resize(m_labelPaused->sizeHint());
    const QWidget *viewport = m_listWidget->viewport();
    // Keeps a gap of 2 pixels at the right: a viewport 600 wide and a label 80 wide give x = 518.
    // A label wider than the viewport starts at 0, so the beginning of its text stays visible.
    m_labelPaused->move(qMax(0, viewport->width() - m_labelPaused->width() - 2), 2);
}

bool StatusArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listWidget->viewport() && event->type() == QEvent::Resize)
        placePausedLabel();
    // The base class returns false here, so the viewport still handles its own resize after the
    // label has been moved.
    return QWidget::eventFilter(watched, event);
}

// Does not change this widget's own height. It fixes the frame at the strip's height, and
// updateGeometry() makes the parent layout ask sizeHint() again, which then reports that frame.
void StatusArea::viewSmall()
{
    m_big = false;
    for (QWidget *w : monitorRow())
        w->hide();
    m_frameNmeaOutput->setFixedHeight(scaled(stripHeight));
    m_pushButtonViewBig->show();
    relayout();
    updateGeometry();
}

// height() may still be the strip's when relayout() runs here, which leaves the list squeezed
// until the caller enlarges the widget and resizeEvent() fits everything again.
void StatusArea::viewBig()
{
    m_big = true;
    for (QWidget *w : monitorRow())
        w->show();
    m_pushButtonViewBig->hide();
    relayout();
    updateGeometry();
}

void StatusArea::relayout()
{
    // In the strip the bottom row moves up to the play button's line. That button is hidden by
    // then but keeps its position, which already includes the window's scaling.
    int rowY = m_pushButtonPlay->y();
    if (m_big) {
        // Negative when the widget is lower than its design height. At scale 1 and a height of
        // 250, grown is 53: the list becomes 194 high and the bottom row moves to 225, so its
        // 25-high button ends exactly at 250.
        const int grown = height() - scaled(designHeight);
        // Free the frame from the strip's fixed height, as tall as we are now.
        m_frameNmeaOutput->setMaximumHeight(QWIDGETSIZE_MAX);
        // setFixedHeight() in viewSmall() set both limits, so both have to be replaced before
        // resize() can take effect.
        m_frameNmeaOutput->setMinimumHeight(height());
        m_frameNmeaOutput->resize(m_frameNmeaOutput->width(), height());
        // The scaled minimum would keep the list over the bottom row when we shrink.
        const int listHeight = qMax(0, scaled(designListHeight) + grown);
        m_listWidget->setMinimumHeight(listHeight);
        m_listWidget->resize(m_listWidget->width(), listHeight);
        placeDecodedTable();
        rowY = scaled(designBottomRowY) + grown;
    }
    for (QWidget *w : bottomRow())
        w->move(w->x(), rowY);
}

// The order of widened must match the order in which m_widths is filled, as both are read by the
// same index. With a width of 902, widen(100) gives 1002 and widen(0) returns to 902. The
// remembered widths survive a restore, so restoring twice is harmless; a second positive call
// remembers the already widened ones.
void StatusArea::widen(int delta)
{
    // Nothing remembered yet means nothing to give back.
    QWidget *const widened[] = {this, m_frameNmeaOutput, m_line, m_listWidget};
    if (delta > 0) {
        m_widths.clear();
        for (QWidget *w : widened)
            m_widths.append(w->width());
    }
    for (int i = 0; i < m_widths.size(); ++i)
        setWidth(widened[i], delta > 0 ? m_widths.at(i) + delta : m_widths.at(i));
    placeDecodedTable();
    updateGeometry();
}

int StatusArea::heightForLines(int lines) const
{
    // A row as the item views' style sizes one line of text.
    QStyleOptionViewItem option;
    option.initFrom(m_listWidget);
    option.font = m_listWidget->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // Any single-line text will do, as only the height of the result is used.
    option.text = QStringLiteral("$");
    const int row = m_listWidget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_listWidget).height();
    // Inverse of the list height in relayout(). At scale 1, ten rows of 17 pixels and a frame
    // width of 1 give 56 + 170 + 2 = 228; relayout() then makes the list 141 + 31 = 172 high,
    // which is the ten rows plus both frame edges.
    return scaled(designHeight - designListHeight) + lines * row + 2 * m_listWidget->frameWidth();
}

QSize StatusArea::sizeHint() const
{
    return m_frameNmeaOutput->size();
}

// relayout() resizes only children, never this widget, so it does not set off another resize event
// from here.
void StatusArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
