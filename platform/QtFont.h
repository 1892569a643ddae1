#pragma once
#include "platform/LogFont.h"

#include <QFont>

// Turns a font descriptor into the Qt font it stands for. A negative height is the pixel
// size of the em, a positive one the cell height (ascent plus descent), 0 a 12-pixel em.
// Windows faces are mapped to free ones that are on every car PC: "Times New Roman" to
// Liberation Serif, "Impact" to DejaVu Sans Condensed Bold, the MS sans faces to
// Liberation Sans. Other faces are asked for by name.
QFont FontFromLogFont(const LogFont& lf);

// The face of a descriptor as a QString (up to the terminator).
QString FaceName(const LogFont& lf);
