#pragma once
#include <QString>

#include <cstdint>

// The number a keypad entry stands for: its longest leading part made of an optional sign,
// digits and at most one point; 0 when it starts with no such part.
double KeypadEntryValue(const QString& entry);

// Truncation toward zero that saturates at the type's limits (NaN gives 0), so an entry of
// any length converts without undefined behaviour.
std::int32_t TruncateToInt32(double value);
std::uint32_t TruncateToUInt32(double value);
