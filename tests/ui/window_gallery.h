#pragma once
// Every window and small window of the Linux client in one language, made the
// way the program makes them over a simulated machine, offscreen, and shown:
// the login window (whose language box switches the language, as the user
// does), the main window after its first show, the advanced settings, change
// password, ping and update notice windows, and the message boxes the connect
// path and the restore path show. For the caption fit check and the pictures.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/languages.h"

namespace zq {

struct AppContext;

struct GalleryWindow {
  std::string name;  // no dash: a picture's file name is <window>-<language>.png
  QWidget* window;
};

class WindowGallery {
 public:
  // In `language`, chosen in the login window's language box; its name is the
  // pictures' and the problem lines'.
  explicit WindowGallery(const LanguageRow& language);
  ~WindowGallery();
  WindowGallery(const WindowGallery&) = delete;
  WindowGallery& operator=(const WindowGallery&) = delete;

  const std::vector<GalleryWindow>& windows() const { return windows_; }
  // The context the windows share (its control models, its session).
  AppContext& context();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::vector<GalleryWindow> windows_;
};

}  // namespace zq
