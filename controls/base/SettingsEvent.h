#pragma once

#include <cstdint>

namespace skemo {

// The numbered events of the settings controls and the settings bar that listens to them. 64 and 4096 equal the
// control-event bits of touch-up-inside and value-changed. Numbers 25 and 32 to 63 are not used.
enum SettingsEvent : std::uint32_t {
    SettingsEventPaletteValue = 1,
    SettingsEventCompactMode = 2,
    SettingsEventAlphaBegan = 3,
    SettingsEventAlphaChanged = 4,
    SettingsEventAlphaEnded = 5,
    SettingsEventColor = 6,
    SettingsEventDashStyle = 7,
    SettingsEventLineWidth = 8,
    SettingsEventConnectionStyle = 9,
    SettingsEventFilletRadius = 10,
    SettingsEventHeadArrow = 11,
    SettingsEventTailArrow = 12,
    SettingsEventConnectionFlip = 13,
    SettingsEventSwapArrows = 14,
    SettingsEventTextAlignment = 15,
    SettingsEventFontName = 16,
    SettingsEventFontNameAlt = 17,
    SettingsEventFontSize = 18,
    SettingsEventBackground = 19,
    SettingsEventBackgroundPhoto = 20,
    SettingsEventCanvasSize = 21,
    SettingsEventCanvasAutoSize = 22,
    SettingsEventCanvasOrientation = 23,
    SettingsEventSnap = 24,
    SettingsEventRecognition = 26,
    SettingsEventGrid = 27,
    SettingsEventGradient = 28,
    SettingsEventShadow = 29,
    SettingsEventPaletteGradient = 30,
    SettingsEventPaletteShadow = 31,
    SettingsEventTouchUp = 64,
    SettingsEventValueChanged = 4096,
};

}  // namespace skemo
