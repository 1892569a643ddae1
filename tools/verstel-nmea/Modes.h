#pragma once
#include <cstdio>

// The modes of verstel-nmea; main() picks one. Each returns the exit code:
// 0 done, 1 the input cannot be read, 2 bad command line.
int RunFileMode(int argc, char** argv);  // verstel-nmea [--add-cr] [FILE]
int RunPortMode(int argc, char** argv);  // verstel-nmea --port N [--baud B]
void PrintUsage(std::FILE* to);
