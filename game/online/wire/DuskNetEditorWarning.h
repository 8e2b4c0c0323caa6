#pragma once

#include <string_view>

// Logged only in development runs inside the editor, never on a device.
void DuskNetEditorWarning(std::string_view text);
