// verstel-shots: the pictures of the README in the day's colours and the night's; the night's
// dashboard at most a quarter as light as the day's, a dialog (mostly dark pattern by day too)
// at most half.
#include "PictureLight.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShotsToolTest, WritesTheNightPicturesBesideTheDayOnes)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    // In res/, where the new-camera dialog finds its picture.
    run.setWorkingDirectory(QStringLiteral(VERSTEL_RES_DIR));
    run.start(QStringLiteral(VERSTEL_SHOTS_PATH), {out.path()});
    ASSERT_TRUE(run.waitForFinished(240000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const char* names[] = {"dashboard",      "keypad",          "speed-settings",
                           "accel-settings", "gps-settings",    "odometer-calibration",
                           "run-results",    "braking-results", "new-camera"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QImage day(QDir(out.path()).filePath(QLatin1String(name) + QStringLiteral(".png")));
        const QImage night(QDir(out.path()).filePath(QLatin1String(name) + QStringLiteral("-night.png")));
        ASSERT_FALSE(day.isNull());
        ASSERT_FALSE(night.isNull());
        EXPECT_EQ(night.size(), day.size());
        const double most = std::string(name) == "dashboard" ? 0.25 : 0.5;
        EXPECT_LE(lighttest::MeanLuminance(night), most * lighttest::MeanLuminance(day));
    }
}

}  // namespace
