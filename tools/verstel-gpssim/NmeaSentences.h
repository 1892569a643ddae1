#pragma once
#include "SimFix.h"

#include <string>

// Complete sentences ("$GP...*hh" CR LF) for one fix, with a valid position.
std::string BuildGGA(const SimFix& fix);
std::string BuildRMC(const SimFix& fix);
std::string BuildVTG(const SimFix& fix);
