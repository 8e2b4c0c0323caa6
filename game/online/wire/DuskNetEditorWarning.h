#pragma once

#include <string_view>

// Logged only in development runs inside the editor, never on a device.
void DuskNetEditorWarning(std::string_view text);

// Logged in every run: data that was read and then lost (an array element that could not be
// made) is worth a line on a device too.
void DuskNetWarning(std::string_view text);
