#pragma once
// Message boxes. Every box carries the application title as caption unless a
// caption is given.
#include <string>

namespace zq {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void warning(const std::string& text) = 0;      // warning icon, OK
  virtual void information(const std::string& text) = 0;  // information icon, OK
  virtual void message(const std::string& text) = 0;      // plain box, OK
  virtual bool question(const std::string& text) = 0;     // question icon, Yes/No; true = Yes
  virtual void error(const std::string& text) = 0;        // error box of the event boundary
  // A plain box with its own caption (About).
  virtual void messageWithCaption(const std::string& text, const std::string& caption) = 0;
};

}  // namespace zq
