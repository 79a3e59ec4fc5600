/*
 * Keeps a simulated IPv6 block as an object at network.ipv6_block in the machine document, stamped
 * with a session made of the process id and a counter. block writes that object. lift and
 * removeLeftover erase it whatever session it names. The destructor erases it only while the stamp
 * is still this object's, so a block written by another object stays in place.
 */
#include "platform/sim/sim_ipv6_block.h"

#include <atomic>
#include <unistd.h>

#include "platform/sim/sim_ipv6.h"
#include "platform/sim/sim_json.h"

namespace zq {

namespace {

using nlohmann::json;

// ERROR_INVALID_PARAMETER, as the filter engine answers a condition it cannot take.
constexpr int kInvalidParameter = 87;

std::string newSession() {
  static std::atomic<unsigned> counter{0};
  // The process id alone would give two blocks in one process the same session; the counter tells
  // them apart.
  return std::to_string(::getpid()) + "." + std::to_string(++counter);
}

// The block of `session`; none when the machine holds another's or none.
bool heldBy(const json& doc, const std::string& session) {
  auto n = doc.find("network");
  if (n == doc.end() || !n->is_object()) return false;
  auto b = n->find("ipv6_block");
  return b != n->end() && b->is_object() && sim::stringOr(*b, "session", "") == session;
}

void eraseBlock(json& doc) {
  auto n = doc.find("network");
  if (n != doc.end() && n->is_object()) n->erase("ipv6_block");
}

}  // namespace

SimIpv6Block::SimIpv6Block(SimMachine& machine) : machine_(machine), session_(newSession()) {}

SimIpv6Block::~SimIpv6Block() {
  // The process ends: the system lifts what its session added.
  bool held = false;
  machine_.inspect([&](const json& doc) { held = heldBy(doc, session_); });
  if (held) machine_.update([](json& doc) { eraseBlock(doc); });
}

std::string SimIpv6Block::mechanism() const { return "the simulated machine's IPv6 block (network.ipv6_block)"; }

int SimIpv6Block::block(const std::vector<std::string>& allowedPrefixes) {
  json allowed = json::array();
  for (const auto& text : allowedPrefixes) {
    // Every prefix is parsed before anything changes, so one bad prefix returns 87 and leaves the
    // document untouched.
    if (!sim::parseIpv6Prefix(text)) return kInvalidParameter;
    allowed.push_back(text);
  }
  machine_.update([&](json& doc) {
    sim::section(doc, "network")["ipv6_block"] =
        json{{"active", true}, {"allowed_prefixes", allowed}, {"dns_blocked", true}, {"session", session_}};
  });
  return 0;
}

int SimIpv6Block::lift() {
  machine_.update([](json& doc) { eraseBlock(doc); });
  return 0;
}

int SimIpv6Block::removeLeftover(bool& found) {
  found = false;
  machine_.inspect([&](const json& doc) {
    auto n = doc.find("network");
    found = n != doc.end() && n->is_object() && n->contains("ipv6_block");
  });
  // Checking first avoids a whole-file rewrite through update when there is nothing to remove.
  if (found) machine_.update([](json& doc) { eraseBlock(doc); });
  return 0;
}

}  // namespace zq
