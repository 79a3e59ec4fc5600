// Every window and small window in every language at this screen's DPI and
// size: no caption wider than its control, no control past its window's
// client area, no window frame outside the work area. With ZQ_WINDOW_PICTURES
// set to a folder, each window is saved there as
// <window>-<language>-<dpi>dpi-<width>x<height>.png (the survey script runs
// this at each DPI and screen size).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "core/languages.h"
#include "control_fit_measure.h"
#include "platform/win32/wide_text.h"
#include "window_survey.h"
#include "winui/screen_monitors.h"
#include "winui/screenshot.h"

using namespace zq;

CHECK_GROUP("window survey: every caption fits its control and every window its work area, in every language") {
  const int dpi = winui::systemDpi();
  const std::string size = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
  const std::string screen = std::to_string(dpi) + " DPI, " + size;
  const char* pictures = std::getenv("ZQ_WINDOW_PICTURES");
  std::printf("  %s\n", screen.c_str());

  wincheck::WindowSurvey survey;
  int visited = 0;
  for (const LanguageRow& language : kLanguages) {
    const std::string languageName(language.name);
    survey.setLanguage(language.boxIndex);
    survey.visitAll([&](const std::string& name, HWND window) {
      ++visited;
      std::vector<wincheck::FitProblem> problems = wincheck::controlFitProblems(window);
      for (const wincheck::FitProblem& p : wincheck::frameFitProblems(window)) problems.push_back(p);
      std::string report;
      for (const wincheck::FitProblem& p : problems) report += "\n    " + wincheck::describe(p, name, languageName, screen);
      CHECK_NOTE(problems.empty(), "window " + name + ", " + languageName + ", " + screen + ":" + report);
      if (pictures && *pictures) {
        const std::string path = std::string(pictures) + "\\" + name + "-" + languageName + "-" + std::to_string(dpi) +
                                 "dpi-" + size + ".png";
        CHECK_NOTE(winui::saveWindowPng(window, win32::widen(path)), path);
      }
    });
  }
  // login, main, ping, advanced, password, update and four message boxes, in each language.
  CHECK_NOTE(visited == static_cast<int>(std::size(kLanguages)) * 10, std::to_string(visited) + " windows visited");
}
