// Long plain tool tips broken into lines of a readable width. Qt draws a
// plain tool tip on one line as wide as the screen lets it (over 1,000
// pixels for some of the board's), and word-wraps only rich text; this
// filter on the application wraps the plain ones of every widget, item
// and heading as they are shown, leaving the texts themselves as set.
#pragma once

#include <QObject>
#include <QString>

class QCoreApplication;
class QFont;

class ToolTipWrap : public QObject
{
    Q_OBJECT

public:
    // Lines no wider than this many average characters of the tool tip font.
    static constexpr int ReadableColumns = 60;

    // Wraps every tool tip of the application from now on.
    static void install(QCoreApplication *application);

    // The text with each of its lines broken at spaces where wider than the
    // readable width in font.
    static QString wrapped(const QString &text, const QFont &font);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
