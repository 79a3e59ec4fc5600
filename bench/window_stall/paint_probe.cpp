// How long the client's window takes to paint again on an X display: over and
// over, a small solid window is put over the middle of the client's topmost
// window and taken away, and the time until the uncovered spot no longer shows
// the cover's colour is one sample. Works for every program the display shows
// (the Qt client, the Windows client under Wine): windows without a background
// of their own keep the cover's pixels until their program paints.
//
//   paint_probe --class zelqon-client --seconds 80 [--every 50] [--wipe-at 20,50]
//               [--close-at S] [--samples FILE]
//
// --close-at asks the window to close at that second, as a window manager
// does when its close box is clicked (WM_DELETE_WINDOW).
// --wipe-at covers the whole window at those seconds (for a screenshot a second
// later: a window that cannot paint stays magenta). Prints the number of
// samples, the largest, the 99th percentile and the median in milliseconds;
// --samples writes each sample as "start (seconds since 1970) milliseconds".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Target {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

bool classMatches(Display* display, Window window, const std::string& name) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool match = (hint.res_name && std::strstr(hint.res_name, name.c_str())) ||
                     (hint.res_class && std::strstr(hint.res_class, name.c_str()));
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

// The topmost viewable top-level window of the program (with no window manager,
// top-level windows are the root's children, bottom first).
std::optional<Target> findTarget(Display* display, const std::string& name) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Target> found;
  for (unsigned i = count; i-- > 0 && !found;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    if (a.width < 40 || a.height < 40 || !classMatches(display, children[i], name)) continue;
    found = Target{children[i], a.x, a.y, a.width, a.height};
  }
  if (children) XFree(children);
  return found;
}

unsigned long pixelAt(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

Window coverWindow(Display* display, unsigned long colour, int x, int y, int w, int h) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = colour;
  Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  return cover;
}

// Covers, uncovers and times the repaint; nullopt when the cover never showed.
// `meanwhile` runs while the spot waits for its paint.
void askToClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

std::optional<double> sample(Display* display, unsigned long colour, int x, int y, int w, int h, double giveUpMs,
                             const std::function<void()>& meanwhile) {
  Window cover = coverWindow(display, colour, x, y, w, h);
  const int px = x + w / 2, py = y + h / 2;
  const auto shown = Clock::now();
  while (pixelAt(display, px, py) != colour) {
    if (msSince(shown) > 500) {
      XDestroyWindow(display, cover);
      XSync(display, False);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  XDestroyWindow(display, cover);
  XSync(display, False);
  const auto uncovered = Clock::now();
  while (pixelAt(display, px, py) == colour && msSince(uncovered) < giveUpMs) {
    meanwhile();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return msSince(uncovered);
}

int usage() {
  std::fprintf(stderr,
               "usage: paint_probe --class NAME --seconds N [--every MS] [--wipe-at S,S...] [--close-at S] "
               "[--samples FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name, samplesPath;
  double seconds = 0, everyMs = 50, closeAt = -1;
  std::vector<double> wipes;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--class") name = value;
    else if (option == "--seconds") seconds = std::atof(value.c_str());
    else if (option == "--every") everyMs = std::atof(value.c_str());
    else if (option == "--samples") samplesPath = value;
    else if (option == "--close-at") closeAt = std::atof(value.c_str());
    else if (option == "--wipe-at") {
      std::stringstream list(value);
      for (std::string item; std::getline(list, item, ',');) wipes.push_back(std::atof(item.c_str()));
    } else return usage();
  }
  if (name.empty() || seconds <= 0 || everyMs <= 0) return usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "paint_probe: no X display\n");
    return 1;
  }
  XColor magenta{}, exact{};
  XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), "magenta", &magenta, &exact);

  std::vector<double> latencies;
  std::ofstream samples;
  if (!samplesPath.empty()) samples.open(samplesPath);
  const auto start = Clock::now();
  std::size_t nextWipe = 0;
  std::sort(wipes.begin(), wipes.end());
  // Covers the whole window for a moment when a wipe is due; asks it to close when that is due.
  auto wipeWhenDue = [&] {
    if (closeAt >= 0 && msSince(start) >= closeAt * 1000) {
      closeAt = -1;
      if (auto target = findTarget(display, name)) {
        askToClose(display, target->window);
        std::fprintf(stderr, "paint_probe: asked the window to close at %.1f s\n", msSince(start) / 1000);
      }
    }
    if (nextWipe >= wipes.size() || msSince(start) < wipes[nextWipe] * 1000) return;
    ++nextWipe;
    if (auto target = findTarget(display, name)) {
      Window cover = coverWindow(display, magenta.pixel, target->x, target->y, target->width, target->height);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      XDestroyWindow(display, cover);
      XSync(display, False);
      std::fprintf(stderr, "paint_probe: wiped the window at %.1f s\n", msSince(start) / 1000);
    }
  };
  while (msSince(start) < seconds * 1000) {
    const auto round = Clock::now();
    wipeWhenDue();
    if (auto target = findTarget(display, name)) {
      const int w = 24, h = 24;
      const int x = target->x + target->width / 2 - w / 2, y = target->y + target->height / 2 - h / 2;
      const double giveUp = seconds * 1000 - msSince(start) + 1000;
      const double startedAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      if (auto ms = sample(display, magenta.pixel, x, y, w, h, giveUp, wipeWhenDue)) {
        latencies.push_back(*ms);
        if (samples) samples << std::fixed << startedAt << ' ' << *ms << '\n';
      }
    }
    const double left = everyMs - msSince(round);
    if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(left * 1000)));
  }
  XCloseDisplay(display);
  if (latencies.empty()) {
    std::printf("paint: no samples (no window of class %s was shown)\n", name.c_str());
    return 1;
  }
  std::printf("paint: %zu samples, max %.0f ms, p99 %.0f ms, median %.1f ms\n", latencies.size(),
              percentile(latencies, 1.0), percentile(latencies, 0.99), percentile(latencies, 0.5));
  return 0;
}
