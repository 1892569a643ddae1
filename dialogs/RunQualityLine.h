#pragma once
#include "platform/ColorRef.h"
#include "trip/RunQuality.h"
#include "ui/MyStatic.h"

#include <QString>

#include <optional>

// The results dialogs' line of how far a run can be trusted: "Спутники 7, уклон -0.8 %", with
// the trap speed after it when there is one (", 142.5 км/ч"). A value the receiver did not give
// shows as "—" ("уклон —"). A weak-fix run is marked by "!" before the line and the line in kWeakFixColour.
constexpr COLORREF kWeakFixColour = RGB(255, 96, 64);

QString RunQualityText(const RunQualityFigures& quality, std::optional<double> trapKmh = std::nullopt);
// Sets the text and colour on a label made by MakeGreyLabel and repaints it.
void ShowRunQuality(CMyStatic& label, const RunQualityFigures& quality, std::optional<double> trapKmh);
