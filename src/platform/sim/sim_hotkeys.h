#pragma once
// Global atoms ("atoms": name -> {"value", "refs"}) and hotkeys ("hotkeys": the
// program's registrations; "hotkeys_taken": keys other programs hold) of the
// simulated machine. Registrations belong to the running program and are
// cleared when a new SimHotKeys starts.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/hotkeys.h"
#include "platform/scheduler.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimGlobalAtoms : public GlobalAtoms {
 public:
  explicit SimGlobalAtoms(SimMachine& machine) : machine_(machine) {}
  std::uint16_t addAtom(const std::string& name) override;
  std::uint16_t findAtom(const std::string& name) override;
  bool deleteAtom(std::uint16_t atom) override;

 private:
  SimMachine& machine_;
};

class SimHotKeys : public HotKeys {
 public:
  SimHotKeys(SimMachine& machine, Scheduler& scheduler);
  ~SimHotKeys() override;
  bool registerHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) override;
  bool unregisterHotKey(int id) override;
  void setHandler(std::function<void(int id)> handler) override;

  // The user presses a key: when it is registered, its id reaches the handler
  // through the scheduler's message queue. False when nobody registered it.
  bool press(std::uint32_t vk, std::uint32_t modifiers = 0);

 private:
  SimMachine& machine_;
  Scheduler& scheduler_;
  std::shared_ptr<std::function<void(int)>> handler_ = std::make_shared<std::function<void(int)>>();
};

}  // namespace zq
