#pragma once

#include <QString>

// Process-wide constant texts shared by several windows.
namespace ZebStaticTexts {

// Horizontal header sections of the polling and I/O configuration tables.
extern const QString headerStyleSheet;
// The image view's context menu and its sub-menus.
extern const QString menuStyleSheet;
// Help label of the LUT editor: Knee mode (point editing) and Manual mode (drawing).
extern const QString lutHelpPointEditing;
extern const QString lutHelpDrawing;

} // namespace ZebStaticTexts
