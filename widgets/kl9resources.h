#pragma once

#include <QIcon>

// Registers the ":/icons/" resources. They are compiled into a static
// library, so nothing pulls them into a program until this is called once
// (StatusArea does it itself; calling again is harmless).
void kl9InitResources();

// The application's icon at every size drawn (":/appicon/N.png"), the one
// the desktop shows for the installed program.
QIcon kl9ApplicationIcon();
