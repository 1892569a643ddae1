#pragma once

// A rectangle by its edges, as controls are placed: right and bottom are coordinates
// just past the last pixel, not a width and height.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
};
