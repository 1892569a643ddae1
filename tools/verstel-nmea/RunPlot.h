#pragma once
#include <QImage>
#include <QRgb>
#include <QString>

class QPainter;

#include <optional>
#include <vector>

// What the picture of one run shows. Times are seconds from the precise clock's start, or
// from the meter's start (its first moving fix) when the precise timer has no model of the run;
// for a braking or rolling run, from its start.
struct RunPlotData
{
    enum class Kind {
        Standing,
        Braking,
        Rolling
    };
    struct Point
    {
        double t;    // s
        double kmh;  // km/h
    };

    Kind kind = Kind::Standing;
    int nRun = 1;
    QString strWhen;  // UTC date and time of the last fix at rest
    bool bRollout = false;
    double dTargetSpeed = 100.0;            // km/h
    double dTargetDistance = 402.0;         // m
    std::vector<Point> fixes;               // from the last fix at rest to the fix that ended the run
    std::vector<Point> model;               // the precise speed model, sampled; empty when there is none
    std::optional<double> preciseSpeed;     // precise time to the target speed, s
    std::optional<double> preciseDistance;  // precise time over the target distance, s
    double dMeterStart = 0.0;               // where the meter's clock started
    double dMeterSpeed = 0.0;               // the meter's times, s from its own start
    double dMeterDistance = 0.0;
    // Braking and rolling runs: the speeds it ran between (dTargetSpeed is the higher), its
    // time and distance; it ends at dSeconds.
    double dFromKmh = 0.0;
    double dToKmh = 0.0;
    double dSeconds = 0.0;
    double dMetres = 0.0;
};

// The picture's size and the colours a reader (and a test) can find on it.
inline constexpr int kRunPlotWidth = 1000;
inline constexpr int kRunPlotHeight = 600;
inline constexpr QRgb kRunPlotBackground = qRgb(255, 255, 255);
inline constexpr QRgb kRunPlotTarget = qRgb(214, 40, 40);        // the target speed
inline constexpr QRgb kRunPlotSpeedMark = qRgb(30, 90, 200);     // reaching the target speed
inline constexpr QRgb kRunPlotDistanceMark = qRgb(20, 140, 60);  // passing the target distance

// Speed over time: the fixes as dots, the precise model as a curve, the target speed as a
// horizontal line, the crossings as vertical lines (solid: precise, dashed: the meter's) with
// their times written on them, and axes with ticks (a braking or rolling run: its speeds as
// horizontal lines, its start and end as solid vertical lines in the speed mark's colour); on a device of kRunPlotWidth by
// kRunPlotHeight (an image or an SVG generator). Needs a QGuiApplication for the fonts.
void PaintRunPlot(QPainter& painter, const RunPlotData& data);
QImage DrawRunPlot(const RunPlotData& data);
