#pragma once

#include <cstdint>

namespace skemo {

// The one number space of button codes: every typed button and every settings control that carries a type has
// one, and the dispatchers of the toolbars and the selection overlay switch on it. Codes 3, 4, 34 and 38 are
// not used; 9, 10 and 39 name modes that no button carries.
enum ToolbarButtonType : std::uint32_t {
    ToolbarButtonTypeNone = 0,
    ToolbarButtonTypeNew = 1,
    ToolbarButtonTypeDeleteShape = 2,
    ToolbarButtonTypeOrganizer = 5,
    ToolbarButtonTypeExternalScreen = 6,
    ToolbarButtonTypeShare = 7,
    ToolbarButtonTypePencil = 8,
    ToolbarButtonTypeTextMode = 9,
    ToolbarButtonTypeFillMode = 10,
    ToolbarButtonTypeSelect = 11,
    ToolbarButtonTypeHelp = 12,
    ToolbarButtonTypeUndo = 13,
    ToolbarButtonTypeRedo = 14,
    ToolbarButtonTypeDuplicateShape = 15,
    ToolbarButtonTypeColor = 16,
    ToolbarButtonTypeStrokeWidth = 17,
    ToolbarButtonTypeStrokeColor = 18,
    ToolbarButtonTypeBackground = 19,
    ToolbarButtonTypePhotoBackground = 20,
    ToolbarButtonTypeBuiltInBackground = 21,
    ToolbarButtonTypeSnap = 22,
    ToolbarButtonTypeRecognition = 23,
    ToolbarButtonTypeFont = 24,
    ToolbarButtonTypeFontSize = 25,
    ToolbarButtonTypeTextColor = 26,
    ToolbarButtonTypeTextAlignment = 27,
    ToolbarButtonTypeShadow = 28,
    ToolbarButtonTypeGradient = 29,
    ToolbarButtonTypeProperties = 30,
    ToolbarButtonTypeConnectionType = 31,
    ToolbarButtonTypeFilletRadius = 32,
    ToolbarButtonTypeFlipConnection = 33,
    ToolbarButtonTypeRecord = 35,
    ToolbarButtonTypeStop = 36,
    ToolbarButtonTypeHideToolbar = 37,
    ToolbarButtonTypeModeSet = 39,
    ToolbarButtonTypeQuickHide = 40,
    ToolbarButtonTypeAudio = 41,
    ToolbarButtonTypeZoomIn = 42,
    ToolbarButtonTypeZoomOut = 43,
    ToolbarButtonTypePan = 44,
    ToolbarButtonTypeGrid = 45,
    ToolbarButtonTypeStylePicker = 46,
};

}  // namespace skemo
