#pragma once
// Has screen readers say a text at once, wherever the keyboard focus is: a change that the
// user did not ask for with the focused control (the end of an installation).
#include <windows.h>
#include <oleacc.h>

#include <string>

// Gives `window`'s accessible object the role of an alert: readers say an alert event only of
// an object that is one (NVDA drops it for any other). False when the annotation is not kept.
bool MarkAsAlert(HWND window, IAccPropServices& annotations);

// `window` shows `text`: marked as an alert, then Active Accessibility's alert for it (every
// reader since Windows XP), and UI Automation's notification where the system has one
// (Windows 10 1709 on).
void Announce(HWND window, const std::wstring& text);
