#pragma once

namespace testsupport
{
/** Makes a bare X server (Xvfb, no window manager) behave like a desktop for the framework:
    threaded Xlib, X protocol errors ignored as a JUCE application does, and the window-manager
    atoms that the framework looks up without creating them. Call before the framework starts. */
void prepareHeadlessDisplay();
} // namespace testsupport
