#pragma once
#include "program/StartOptions.h"

class ISoundPlayer;

// Runs the dashboard modally for the life of the program and returns when it has closed,
// with the process's exit status. The GPS link runs only while the dashboard is open.
int InitInstance(const StartOptions& options, ISoundPlayer& player);
