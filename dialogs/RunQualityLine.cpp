/*
 * Composes the run quality line piece by piece and puts it on a label, taking text and colour from
 * the same figures.
 */
#include "dialogs/RunQualityLine.h"

#include "dialogs/DialogControls.h"
#include "platform/TileColours.h"
#include "ui/NumberText.h"

#include <cmath>

QString RunQualityText(const RunQualityFigures& quality, std::optional<double> trapKmh)
{
    const QString none = QStringLiteral("—");
    QString text = quality.bWeakFix ? QStringLiteral("! ") : QString();
    text += QStringLiteral("Спутники ")
        + (quality.minSatellites ? FormatNumber("%d", *quality.minSatellites) : none);
    // "-0.0" would say downhill where the road was level to a tenth.
    const double slope = quality.slopePct ? *quality.slopePct : 0.0;
    // A slope of -0.04 shows as 0.0, one of -0.06 as -0.1.
    text += QStringLiteral(", уклон ")
        + (quality.slopePct ? FormatNumber("%.1f %%", std::abs(slope) < 0.05 ? 0.0 : slope) : none);
    // NaN and infinity are left out just like an absent trap speed.
    if (trapKmh && std::isfinite(*trapKmh))
        text += FormatNumber(", %.1f км/ч", *trapKmh);
    return text;
}

void ShowRunQuality(CMyStatic& label, const RunQualityFigures& quality, std::optional<double> trapKmh)
{
    // Set in both cases because the label may still have the colour of an earlier run, and before
    // ShowText so that the new text appears in it.
    label.m_clrText = quality.bWeakFix ? kWeakFixColour : kTileFace;
    ShowText(label, RunQualityText(quality, trapKmh));
}
