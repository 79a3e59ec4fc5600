#pragma once
// Every window and small window of the client, built by its own view code over
// the Windows backend with no network (an HTTP client that never answers), in
// each language of the login window's language box: for the pictures, the fit
// check and the keyboard check. The modal windows run their own message loop;
// they are visited from inside it and then closed.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace zq {
struct LoginControls;
struct MainControls;
class Program;
}
namespace zq::winui {
class MainView;
}

namespace zq::wincheck {

class WindowSurvey {
 public:
  // Sizes the layout for this screen first, as the client's entry does.
  WindowSurvey();
  ~WindowSurvey();
  WindowSurvey(const WindowSurvey&) = delete;
  WindowSurvey& operator=(const WindowSurvey&) = delete;

  // Switches every text as choosing `boxIndex` in the language box does.
  void setLanguage(int boxIndex);

  HWND loginWindow() const;
  HWND mainWindow() const;
  // The models behind them, for the texts a check expects.
  LoginControls& loginControls();
  MainControls& mainControls();
  // The program's logic under the windows, and the main window's view.
  Program& program();
  winui::MainView& mainView();
  // How many boxes the windows' logic has shown (recorded, not shown).
  std::size_t logicBoxes() const;

  // Shows each window in turn, on top and alone, and calls `visit` with its
  // name (login, main, ping, advanced, password, update, and the message boxes
  // box_<what>) while it is shown (the window is its name up to the first dash
  // of a picture's file name).
  void visitAll(const std::function<void(const std::string& name, HWND window)>& visit);

  // Lets the windows paint and the posted work run.
  void settle();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zq::wincheck
