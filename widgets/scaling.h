// Every window and dialog is laid out at 96 dots per inch; these scale a
// layout for the screen's resolution by a factor f (logical dpi / 96), every
// product truncated toward zero. Qt 6 scales the pixels itself: on a 144 dpi
// screen it reports 96 logical dpi and a device pixel ratio of 1.5, so f is
// 1 there and the window comes out as large as Qt 5 draws it with f = 1.5.
#pragma once

class QWidget;

namespace Scaling {

int scaled(int value, double f);

// The factor of the primary screen; 1 when there is none.
double screenFactor();

// Moves every push button, combo box, frame (labels and scroll areas
// included), check box and line edit under root to (x·f, y·f) and gives it
// the size and minimum size (w·f, h·f).
void scaleChildren(QWidget *root, double f);

// A dialog: its children as above, then its own size fixed at its design
// size times f.
void scaleDialog(QWidget *dialog, int designWidth, int designHeight, double f);

} // namespace Scaling
