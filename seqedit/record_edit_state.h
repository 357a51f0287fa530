// What the record edit dialog and its field checks share while it runs (one
// edit dialog at a time).
#pragma once
#include <windows.h>

#include <string>

// The whole text of a dialog's control; false when there is no memory.
bool aqEditText(HWND hwndDlg, int id, std::string& text);
// A field check stored its field.
void aqEditStoredField();
