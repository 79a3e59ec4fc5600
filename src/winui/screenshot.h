#pragma once
// Test aid: saves what a window shows on screen (frame included) as a PNG file.
#include <windows.h>

#include <string>

namespace zq::winui {

// False when the window could not be captured or the file not written.
bool saveWindowPng(HWND window, const std::wstring& path);

}  // namespace zq::winui
