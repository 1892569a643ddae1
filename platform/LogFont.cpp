#include "platform/LogFont.h"

void SetFaceName(LogFont& lf, const char16_t* face)
{
    int i = 0;
    for (; face && face[i] && i < 31; ++i)
        lf.lfFaceName[i] = face[i];
    for (; i < 32; ++i)
        lf.lfFaceName[i] = 0;
}
