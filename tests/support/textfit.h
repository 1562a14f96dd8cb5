// Whether a text fits where its form puts it, measured with the font the
// widget really has. The forms are drawn for the desktop font of a plain
// Debian installation, DejaVu Sans at 9 points.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QHeaderView;
class QLabel;
class QWidget;

// That font as a screen of the given factor shows it, 12 pixels at 96 dpi
// times the factor, as the application font while this lives. Fonts the
// forms set in points keep this screen's resolution.
class DesktopFont
{
public:
    explicit DesktopFont(double factor);
    ~DesktopFont();
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont m_saved;
};

namespace TextFit {

// Where the label may draw: its contents rect less margin and indent; and
// where its text lands, its lines placed by its alignment. Both in the
// label's parent's coordinates.
QRect room(const QLabel *label);
QRect textRect(const QLabel *label);

// The same for a header section's text beside a sort indicator, in the
// header's coordinates.
QRect room(const QHeaderView *header, int section);
QRect textRect(const QHeaderView *header, int section);

// The same for a push button's, check box's or radio button's text
// beside its icon or indicator, in the button's parent's coordinates.
QRect room(const QAbstractButton *button);
QRect textRect(const QAbstractButton *button);

// What a text takes and what it has, for a failure message.
QString sizes(const QRect &text, const QRect &room);

// Every text of the window's shown labels, buttons, group box titles,
// table headings and table cells (but those of the column that takes the
// spare width) that its widget cuts off, one line each naming the widget:
// empty when all fit. Rich texts lay themselves out.
QStringList clipped(const QWidget *window);

} // namespace TextFit
