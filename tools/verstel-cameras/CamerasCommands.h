#pragma once
#include "CamerasOptions.h"

// The commands of verstel-cameras; each returns the exit status: 0 done, 1 a file could not
// be read or written (or an import source is damaged).
int RunImport(const CamerasOptions& options);
int RunList(const CamerasOptions& options);
int RunRemove(const CamerasOptions& options);
