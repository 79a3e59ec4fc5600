#pragma once
// The remote-access dialer through rasapi32, always on the all-users phonebook.
//
// Threading: every method is called on the user-interface thread, but for the
// hang-up, which a blocking call runs on its worker while the user-interface
// thread may hang up too (a message sent during the wait). A dial is
// started with a RasDialFunc2 notifier, which Windows calls on one of the RAS
// service's own threads; the notifier only copies (handle, state, error) and
// hands them to the user-interface thread through Scheduler::post, so the
// caller's RasNotify always runs on the user-interface thread, after dial()
// has returned, and never after this object is gone.
#include <memory>
#include <string>
#include <vector>

#include "platform/ras.h"
#include "platform/ras_handle_table.h"
#include "platform/registry.h"
#include "platform/scheduler.h"

namespace zq::win32 {

class Win32RasApi final : public RasApi {
 public:
  // The registry keeps the record of the entries written (phonebook_entry_record.h).
  Win32RasApi(Scheduler& ui, Registry& registry);
  ~Win32RasApi() override;
  Win32RasApi(const Win32RasApi&) = delete;
  Win32RasApi& operator=(const Win32RasApi&) = delete;

  RasResult setEntryProperties(const std::string& entry, const RasEntryProps& props) override;
  RasResult getEntryProperties(const std::string& entry, RasEntryProps& out) override;
  RasResult setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) override;
  RasResult getEntryDialParams(const std::string& entry, RasDialParams& out) override;
  RasResult dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) override;
  RasResult connectStatus(RasHandle handle, int& state, int& error) override;
  RasResult projection(RasHandle handle, std::string& clientIp, std::string& serverIp) override;
  RasResult hangUp(RasHandle handle, int waitMs) override;
  RasResult validateEntryName(const std::string& entry) override;
  RasResult enumConnections(std::vector<RasConnInfo>& out) override;
  RasResult deleteEntry(const std::string& entry) override;
  RasResult statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) override;
  std::string statusText(int code) override;

  // What the dial notifier needs on the RAS thread.
  using DialContext = RasDialContext;

 private:
  const wchar_t* phonebook() const;

  Scheduler& ui_;
  Registry& registry_;
  std::wstring phonebook_;
  // RAS connection handles are pointers; the seam's handles are small numbers
  // handed out here. A hang-up may run on two threads at once (see the table).
  RasHandleTable handles_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One notification of a dial, on the RAS thread: hands (handle, state, error)
// to the user-interface thread and says whether more notifications are wanted
// (not after the connection is up or the dial has failed).
bool deliverDialProgress(Win32RasApi::DialContext& context, int state, int error);

// The all-users phonebook file every call names (empty when the common
// application data folder is unknown). Writing an entry first creates its
// folder when missing.
std::wstring allUsersPhonebookPath();

}  // namespace zq::win32
