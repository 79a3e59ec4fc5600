/*
 * Copies the screen pixels under a window's frame into a bitmap and reads them back as 32-bit
 * rows. Each pixel is reordered from B, G, R, pad to R, G, B, and the result goes through
 * encodePng. Whatever covers the window on screen is captured along with it.
 */
#include "winui/screenshot.h"

#include <fstream>
#include <vector>

#include "winui/png_writer.h"

namespace zq::winui {

bool saveWindowPng(HWND window, const std::wstring& path) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
  SelectObject(memory, old);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  // A failed BitBlt skips GetDIBits; rows stays 0, and the function returns false after the GDI
  // objects are released.
  const int rows = copied ? GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), bgra.data(), &info, DIB_RGB_COLORS) : 0;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != h) return false;

  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  // Example: the bytes 10 20 30 00 become 30 20 10.
  for (std::size_t i = 0, j = 0; i < bgra.size(); i += 4, j += 3) {
    rgb[j] = bgra[i + 2];
    rgb[j + 1] = bgra[i + 1];
    rgb[j + 2] = bgra[i];
  }
  std::ofstream out(path.c_str(), std::ios::binary);
  const std::string png = encodePng(w, h, rgb);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // False when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

}  // namespace zq::winui
