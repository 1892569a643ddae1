#pragma once
#include <string>
#include <vector>

// verstel-cameras's command line.
struct CamerasOptions
{
    enum class Command {
        Import,
        List,
        Remove,
        Help,
        Version
    };

    static constexpr double kDefaultRadiusM = 50.0;

    Command command = Command::Help;
    std::string strFile = "cameras.txt";  // the cameras file worked on
    std::vector<std::string> sources;     // Import: the files to import
    double dNearLat = 0.0;                // Remove: around where
    double dNearLon = 0.0;
    double dRadiusM = kDefaultRadiusM;  // Remove
};

// Reads the command line with getopt_long; false with a message in strError on a usage error.
// --help and --version win over everything else on the line.
bool ParseCamerasOptions(int argc, char** argv, CamerasOptions& options, std::string& strError);
