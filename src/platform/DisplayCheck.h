#pragma once

/// Whether a window can be shown at all: on X11/Wayland systems a display must be named (or
/// Qt told to draw elsewhere with QT_QPA_PLATFORM); other systems always have one.
bool displayAvailable();
