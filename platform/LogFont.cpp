/*
 * Fills font descriptors; a face name keeps at most 31 UTF-16 units, and a null face gives an
 * empty name.
 */
#include "platform/LogFont.h"

void SetFaceName(LogFont& lf, const char16_t* face)
{
    int i = 0;
    for (; face && face[i] && i < 31; ++i)
        lf.lfFaceName[i] = face[i];
    // Clears the whole tail, so nothing of a longer earlier name remains.
    for (; i < 32; ++i)
        lf.lfFaceName[i] = 0;
}

LogFont MakeLogFont(const char16_t* face, int height, int weight, std::uint8_t charSet)
{
    LogFont lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    SetFaceName(lf, face);
    return lf;
}
