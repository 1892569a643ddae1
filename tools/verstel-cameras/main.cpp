// verstel-cameras: keeps the speed cameras file the dashboard warns of. main() only reads the
// command line and picks the command.
#include "CamerasCommands.h"
#include "CamerasOptions.h"

#include "Version.h"

#include <cstdio>

namespace {

// The stream is the caller's choice: stdout when help was asked for, stderr after a mistake, so
// that a script reading the output never takes the usage text for data.
void PrintUsage(std::FILE* to)
{
    // The text repeats values set elsewhere: the default of 50 is kDefaultRadiusM and cameras.txt
    // is the initial strFile, both in CamerasOptions. A change there must be made here too.
    std::fputs("Usage: verstel-cameras [--file PATH] import FILE...\n"
               "       verstel-cameras [--file PATH] list\n"
               "       verstel-cameras [--file PATH] remove --near LAT,LON [--radius M]\n"
               "\n"
               "Keeps the speed cameras file that verstel warns of: cameras.txt in the current\n"
               "directory, one camera a line after a header, X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n"
               "(longitude and latitude in decimal degrees; TYPE 1 fixed, 2 mobile, 3 red light,\n"
               "4 section; SPEED the limit in km/h, 0 unknown; DIRTYPE 0 all directions, 1 one\n"
               "direction, 2 both ways; DIRECTION the heading of the traffic watched, degrees).\n"
               "\n"
               "  import FILE...  add the cameras of files in the same format and of OpenStreetMap\n"
               "              XML extracts (nodes tagged highway=speed_camera, with maxspeed and\n"
               "              direction where tagged). A camera closer than 20 m to one already\n"
               "              there (or imported before it) and facing the same way is left out.\n"
               "              Lines that cannot be read are counted and skipped; a damaged XML\n"
               "              file, or one that cannot be read, stops the import: nothing is added\n"
               "  list        print the cameras: lat, lon, type, limit, direction (tab-separated)\n"
               "  remove      remove the cameras within the radius of a place\n"
               "  --near LAT,LON  the place, decimal degrees, north and east positive\n"
               "  --radius M  metres around it (default 50)\n"
               "  --file PATH the cameras file to work on (default cameras.txt); lines of it that\n"
               "              cannot be read are kept as they are\n"
               "  --version   show the version\n"
               "  --help      this text\n"
               "Options take their value as the next word or after '=' (--radius=30).\n"
               "\n"
               "Exit status: 0 done, 1 a file cannot be read or written, or an import file is\n"
               "damaged, 2 bad command line.\n",
               to);
}

}  // namespace

// Exit status 2 belongs to this function; the Run functions return 0 or 1, and their result is
// passed on unchanged.
int main(int argc, char** argv)
{
    // Starts with the defaults, and the parser overwrites only what the line gives: a bare "list"
    // works on cameras.txt, and "remove" without --radius uses 50 metres.
    CamerasOptions options;
    std::string error;
    // error counts only when the result is false. With "--bogus --help" it holds a message, yet
    // the parser succeeds and the help is printed with status 0.
    if (!ParseCamerasOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "verstel-cameras: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // Each case returns and there is no default, so a compiler that checks switches over enums can
    // point out a Command without a case.
    switch (options.command) {
    case CamerasOptions::Command::Help: PrintUsage(stdout); return 0;
    case CamerasOptions::Command::Version: std::printf("verstel-cameras %s\n", kVerstelVersion); return 0;
    case CamerasOptions::Command::Import: return RunImport(options);
    case CamerasOptions::Command::List: return RunList(options);
    case CamerasOptions::Command::Remove: return RunRemove(options);
    }
    // Reached only if command holds a value outside the enum; it keeps a return on every path.
    return 2;
}
