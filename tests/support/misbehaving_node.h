#pragma once
// The ways a main node misbehaves at a request, for the suites that send the
// program's requests to one: stalls past the time-out, closes the connection
// mid-body, answers an HTTP error, an empty body, 1 MB of random bytes or its
// answer in UTF-16.
#include <vector>

#include "ref_node.h"

namespace zq::testing {

struct NodeMisbehaviour {
  const char* name;
  refnode::FailureSwitch failure;
  bool bodyArrives;   // a non-empty body reaches the program
  bool replyArrives;  // the request completes (an empty body is a reply)
};

// `stallMs`: how long the stall lasts, past the (shortened) time-outs of the
// requests under test.
inline std::vector<NodeMisbehaviour> nodeMisbehaviours(int stallMs) {
  using refnode::FailureSwitch;
  return {
      {.name = "stall", .failure = {FailureSwitch::Mode::None, stallMs}, .bodyArrives = false, .replyArrives = false},
      {.name = "truncated", .failure = {FailureSwitch::Mode::Truncated, 0}, .bodyArrives = false, .replyArrives = false},
      {.name = "http500", .failure = {FailureSwitch::Mode::Http500, 0}, .bodyArrives = false, .replyArrives = false},
      {.name = "empty", .failure = {FailureSwitch::Mode::Empty, 0}, .bodyArrives = false, .replyArrives = true},
      {.name = "random", .failure = {FailureSwitch::Mode::RandomBytes, 0}, .bodyArrives = true, .replyArrives = true},
      {.name = "utf16", .failure = {FailureSwitch::Mode::OtherEncoding, 0}, .bodyArrives = true, .replyArrives = true},
  };
}

}  // namespace zq::testing
