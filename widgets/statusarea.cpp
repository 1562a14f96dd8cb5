#include "widgets/statusarea.h"

#include "widgets/kl9resources.h"
#include "widgets/monitordelegate.h"
#include "widgets/palette.h"
#include "widgets/clickablelabel.h"

#include <QDesktopServices>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

namespace {

// Design values the layout is worked out from after a height change.
const int designHeight = 197;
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
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(width);
    else
        w->resize(width, w->height());
}

} // namespace

StatusArea::StatusArea(double scale, QWidget *parent)
    : QWidget(parent), scale(scale)
{
    kl9InitResources();
    setObjectName(QStringLiteral("statusWidget"));
    // The status bar must not stretch us: the main window sizes the bar from our height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    frame_nmea_output = new QFrame(this);
    frame_nmea_output->setFrameShape(QFrame::StyledPanel);
    frame_nmea_output->setFrameShadow(QFrame::Raised);

    line = new QFrame(frame_nmea_output);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    pushButton_play = flatButton(QStringLiteral(":/icons/player_pause.png"));
    label = textLabel(tr("Receive NMEA:"));
    label_receive_port = textLabel(QString(), true);
    label_receive_port->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Palette::css(Palette::ViewOrange)));
    labelCrsLabel = textLabel(tr("CRS Errors:"));
    labelCrsErrorsCount = textLabel(QString());
    labelCrsLabel->hide();
    labelCrsErrorsCount->hide();
    pushButton_view_small = flatButton(QStringLiteral(":/icons/arrow_up.png"));
    pushButton_view_speed = flatButton(QStringLiteral(":/icons/arrow_right.png"));

    listWidget = new QListWidget(frame_nmea_output);
    QFont listFont = listWidget->font();
    listFont.setPointSize(8);
    listWidget->setFont(listFont);
    listWidget->setFocusPolicy(Qt::NoFocus);
    listWidget->setAttribute(Qt::WA_MacShowFocusRect, false);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines are selected only to be copied.
    listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one text row: the list need not measure each one.
    listWidget->setUniformItemSizes(true);
    delegate = new MonitorDelegate(listWidget);
    listWidget->setItemDelegate(delegate);
    label_recording = textLabel(QString(), true);
    // A palette, not a style sheet: it changes every second while recording.
    QPalette recordingPalette = label_recording->palette();
    recordingPalette.setColor(QPalette::WindowText, Palette::AlertRed);
    label_recording->setPalette(recordingPalette);

    label_rs422 = legendLabel(tr("RS-422"));
    label_rs422->setStyleSheet(legendStyle(Palette::Rs422Blue));
    label_rs232 = legendLabel(tr("RS-232"));
    label_rs232->setStyleSheet(legendStyle(Palette::Rs232Green));
    label_view = legendLabel(tr("VIEW"));
    label_view->setStyleSheet(legendStyle(Palette::ViewOrange));

    label_lock = new ClickableLabel(frame_nmea_output);
    label_lock->setAlignment(Qt::AlignCenter);
    setLockView(false, false);

    label_vestrel = legendLabel(QString());
    label_vestrel->setStyleSheet(legendStyle(Palette::EditViolet));
    const QUrl url(QString::fromLatin1(vestrelUrl));
    // Anchors take the palette's link colour unless told otherwise.
    label_vestrel->setText(QStringLiteral("<a href=\"%1\" style=\"color: white; text-decoration: none;\">%2</a>")
                               .arg(url.toString(), url.host() + url.path()));
    label_vestrel->setTextFormat(Qt::RichText);
    label_vestrel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label_vestrel->setOpenExternalLinks(false);
    connect(label_vestrel, &QLabel::linkActivated, this,
            [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });

    pushButton_view_big = flatButton(QStringLiteral(":/icons/arrow_down.png"));
    pushButton_view_big->hide();

    // In the bottom row, so that the strip shows it too.
    label_not_stored = new QLabel(tr("Not stored in the router"), frame_nmea_output);
    QFont noteFont = label_not_stored->font();
    noteFont.setBold(true);
    label_not_stored->setFont(noteFont);
    label_not_stored->hide();

    // Design geometry at 96 dots per inch: x, y, width, height. The two
    // captions and the lock label are as wide as their texts need in DejaVu
    // Sans, the usual Linux desktop font, at 96 and 144 dots per inch.
    const struct {
        QWidget *widget;
        const char *name;
        int x, y, width, height;
    } form[] = {
        {frame_nmea_output, "frame_nmea_output", 0, 0, 902, 197},
        {pushButton_play, "pushButton_play", 6, 3, 33, 25},
        {label, "label", 39, 6, 101, 20},
        {label_receive_port, "label_receive_port", 140, 6, 245, 20},
        {labelCrsLabel, "labelCrsLabel", 502, 6, 78, 20},
        {labelCrsErrorsCount, "labelCrsErrorsCount", 580, 6, 55, 20},
        {label_recording, "label_recording", 645, 6, 120, 20},
        {pushButton_view_small, "pushButton_view_small", 770, 3, 33, 25},
        {pushButton_view_speed, "pushButton_view_speed", 810, 3, 33, 25},
        {listWidget, "listWidget", 4, 30, 843, 141},
        {label_rs422, "label_rs422", 10, 172, 50, 20},
        {label_rs232, "label_rs232", 70, 172, 50, 20},
        {label_view, "label_view", 130, 172, 50, 20},
        {label_lock, "label_lock", 200, 172, 57, 20},
        {label_not_stored, "label_not_stored", 270, 172, 250, 20},
        {label_vestrel, "label_vestrel", 635, 172, 131, 20},
        {pushButton_view_big, "pushButton_view_big", 770, 172, 33, 25},
        {line, "line", 0, 0, 850, 3},
    };
    for (const auto &place : form) {
        place.widget->setObjectName(QString::fromLatin1(place.name));
        place.widget->setGeometry(place.x, place.y, place.width, place.height);
    }
    resize(frame_nmea_output->size());
}

int StatusArea::scaled(int designValue) const
{
    return static_cast<int>(designValue * scale);
}

QPushButton *StatusArea::flatButton(const QString &icon)
{
    auto *button = new QPushButton(frame_nmea_output);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(scaled(20), scaled(20)));
    return button;
}

QLabel *StatusArea::textLabel(const QString &text, bool bold)
{
    auto *l = new QLabel(text, frame_nmea_output);
    QFont f = l->font();
    f.setPointSize(10);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QLabel *StatusArea::legendLabel(const QString &text)
{
    auto *l = new QLabel(text, frame_nmea_output);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QList<QWidget *> StatusArea::monitorRow() const
{
    return {pushButton_play, label, label_receive_port, label_recording, listWidget, pushButton_view_small};
}

QList<QWidget *> StatusArea::bottomRow() const
{
    return {label_rs422, label_rs232, label_view, label_lock, label_not_stored, label_vestrel, pushButton_view_big};
}

void StatusArea::setLockView(bool visible, bool locked)
{
    if (locked) {
        label_lock->setText(tr("LOCK"));
        label_lock->setStyleSheet(legendStyle(Palette::LockRed));
    } else {
        label_lock->setText(tr("UNLOCK"));
        label_lock->setStyleSheet(legendStyle(Palette::UnlockBlue));
    }
    label_lock->setVisible(visible);
}

void StatusArea::viewSmall()
{
    big = false;
    for (QWidget *w : monitorRow())
        w->hide();
    frame_nmea_output->setFixedHeight(scaled(stripHeight));
    pushButton_view_big->show();
    relayout();
    updateGeometry();
}

void StatusArea::viewBig()
{
    big = true;
    for (QWidget *w : monitorRow())
        w->show();
    pushButton_view_big->hide();
    relayout();
    updateGeometry();
}

void StatusArea::relayout()
{
    int rowY = pushButton_play->y();
    if (big) {
        const int grown = height() - scaled(designHeight);
        // Free the frame from the strip's fixed height, as tall as we are now.
        frame_nmea_output->setMaximumHeight(QWIDGETSIZE_MAX);
        frame_nmea_output->setMinimumHeight(height());
        frame_nmea_output->resize(frame_nmea_output->width(), height());
        // The scaled minimum would keep the list over the bottom row when we shrink.
        const int listHeight = qMax(0, scaled(designListHeight) + grown);
        listWidget->setMinimumHeight(listHeight);
        listWidget->resize(listWidget->width(), listHeight);
        rowY = scaled(designBottomRowY) + grown;
    }
    for (QWidget *w : bottomRow())
        w->move(w->x(), rowY);
}

void StatusArea::widen(int delta)
{
    // Nothing remembered yet means nothing to give back.
    QWidget *const widened[] = {this, frame_nmea_output, line, listWidget};
    if (delta > 0) {
        widths.clear();
        for (QWidget *w : widened)
            widths.append(w->width());
    }
    for (int i = 0; i < widths.size(); ++i)
        setWidth(widened[i], delta > 0 ? widths.at(i) + delta : widths.at(i));
    updateGeometry();
}

QSize StatusArea::sizeHint() const
{
    return frame_nmea_output->size();
}

void StatusArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
