#pragma once
class CUniButton;

// The speed tile while the receiver's feed is stale (nothing accepted for a few seconds): the
// face of speed control's "off" state and the value in the grey of a disabled tile's text, so
// that the last speed is still there to read but no longer looks live in any mode. The tile
// still takes taps. Shows at the tile's next paint; the next ShowSpeed gives back the live look.
void ApplyStaleSpeedLook(CUniButton& tile);
