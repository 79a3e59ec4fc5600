#pragma once
// Message boxes for tests: every box is recorded, in order, as "kind:text" (a
// box with its own caption as "box[caption]:text"); a question takes the next
// answer from the queue, then the default answer once the queue is used up.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"

namespace zq {

class FakeDialogs : public Dialogs {
 public:
  std::vector<std::string> log;
  std::deque<bool> answers;   // answers to the next questions, in order
  bool defaultAnswer = true;  // the answer once `answers` is empty

  void warning(const std::string& t) override { log.push_back("warning:" + t); }
  void information(const std::string& t) override { log.push_back("information:" + t); }
  void message(const std::string& t) override { log.push_back("message:" + t); }
  bool question(const std::string& t) override {
    log.push_back("question:" + t);
    if (answers.empty()) return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void error(const std::string& t) override { log.push_back("error:" + t); }
  void messageWithCaption(const std::string& t, const std::string& c) override { log.push_back("box[" + c + "]:" + t); }

  // The texts of the boxes of one kind ("warning", "information", "message",
  // "question", "error"), in the order they were shown.
  std::vector<std::string> texts(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& line : log)
      if (line.size() > kind.size() && line.compare(0, kind.size(), kind) == 0 && line[kind.size()] == ':')
        out.push_back(line.substr(kind.size() + 1));
    return out;
  }

  // The texts of the boxes that only inform (information, plain message and
  // captioned boxes), in the order they were shown.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const auto& line : log) {
      if (line.rfind("box[", 0) == 0)
        out.push_back(line.substr(line.find("]:") + 2));
      else if (line.rfind("information:", 0) == 0 || line.rfind("message:", 0) == 0)
        out.push_back(line.substr(line.find(':') + 1));
    }
    return out;
  }
};

}  // namespace zq
