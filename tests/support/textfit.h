// Whether a text fits where its form puts it, measured with the font the
// widget really has. The forms are drawn for the desktop font of a plain
// Debian installation, DejaVu Sans at 9 points.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QHeaderView;
class QLabel;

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

// What a text takes and what it has, for a failure message.
QString sizes(const QRect &text, const QRect &room);

} // namespace TextFit
