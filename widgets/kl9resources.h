#pragma once

// Registers the ":/icons/" resources. They are compiled into a static
// library, so nothing pulls them into a program until this is called once
// (statusWidget does it itself; calling again is harmless).
void kl9InitResources();
