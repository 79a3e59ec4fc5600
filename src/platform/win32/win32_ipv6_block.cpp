// The Filtering Platform's headers want winsock2.h before windows.h.
#include <winsock2.h>
#include <windows.h>
#include <fwpmu.h>

#include "platform/win32/win32_ipv6_block.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/diag_log.h"
#include "platform/ipv6_filter_plan.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {

namespace {

// Not in mingw-w64's headers; the values are Windows' (fwpmu.h, fwpmtypes.h).
constexpr UINT32 kSessionFlagDynamic = 0x00000001;  // FWPM_SESSION_FLAG_DYNAMIC
// Layer and condition keys used only by EngineFilter: the connect and receive-accept layers pick
// where a filter sits, and the four condition keys match the plan's loopback, remote prefix,
// protocol and remote port fields.
constexpr GUID kLayerAleAuthConnectV6{0x4a72393b, 0x319f, 0x44bc, {0x84, 0xc3, 0xba, 0x54, 0xdc, 0xb3, 0xb6, 0xb4}};
constexpr GUID kLayerAleAuthRecvAcceptV6{
    0xa3b42c97, 0x9f04, 0x4672, {0xb8, 0x7e, 0xce, 0xe9, 0xc4, 0x83, 0x25, 0x7f}};
constexpr GUID kConditionFlags{0x632ce23b, 0x5167, 0x435c, {0x86, 0xd7, 0xe9, 0x03, 0x68, 0x4a, 0xa8, 0x0c}};
constexpr GUID kConditionRemoteAddress{0xb235ae9a, 0x1d64, 0x49b8, {0xa4, 0x4c, 0x5f, 0xf3, 0xd9, 0x09, 0x50, 0x45}};
constexpr GUID kConditionRemotePort{0xc35a604d, 0xd22b, 0x4e1a, {0x91, 0xb4, 0x68, 0xf6, 0x74, 0xee, 0x67, 0x4b}};
constexpr GUID kConditionProtocol{0x3971ef2b, 0x623e, 0x4f9a, {0x8c, 0xb1, 0x6e, 0x79, 0xb8, 0x06, 0xb9, 0xa7}};

// The engine reads the structures as Windows' own headers lay them out:
// mingw-w64's must agree, in the 32-bit build as well.
#ifdef _WIN64
static_assert(offsetof(FWPM_FILTER0, weight) == 96 && offsetof(FWPM_FILTER0, filterId) == 176 &&
              sizeof(FWPM_FILTER0) == 200);
#else
// The 32-bit build has smaller pointers, so the same fields sit at lower offsets than in the
// 64-bit check above.
static_assert(offsetof(FWPM_FILTER0, weight) == 72 && offsetof(FWPM_FILTER0, filterId) == 136 &&
              sizeof(FWPM_FILTER0) == 152);
#endif
// Sixteen address bytes plus one prefix-length byte with no padding, which is the layout
// EngineFilter fills through prefix_.addr and prefixLength.
static_assert(sizeof(FWP_V6_ADDR_AND_MASK) == 17);

// The block's own sublayer, the same in every version of the client, so a
// later run finds what an earlier one left. Weight: before every other sublayer.
constexpr GUID kBlockSubLayer{0x6cc509a9, 0x5357, 0x4826, {0x87, 0x69, 0x0b, 0xcb, 0x60, 0x7a, 0x16, 0xcf}};
constexpr UINT16 kBlockSubLayerWeight = 0xFFFF;

// reportMissing returns this, so every entry point fails with the same code whenever the library
// or any one of its functions could not be resolved.
constexpr int kFilterEngineMissing = ERROR_NOT_SUPPORTED;
// removeLeftover treats this answer as "nothing left by an earlier run" rather than as a failure.
constexpr DWORD kSubLayerNotFound = 0x80320007;   // FWP_E_SUBLAYER_NOT_FOUND
// block accepts this answer from FwpmSubLayerAdd0 and reuses the existing sublayer.
constexpr DWORD kAlreadyExists = 0x80320009;      // FWP_E_ALREADY_EXISTS
constexpr UINT32 kTransactionWaitMs = 5000;       // the user-interface thread waits at most this for the engine's lock
constexpr wchar_t kBlockName[] = L"ZelQon IPv6 block";

// fwpuclnt.dll (Windows Vista and later), looked up once for the process.
struct FilterEngineFunctions {
  // openSession refuses to touch the engine unless this is true, so no code path calls a null
  // pointer below.
  bool complete = false;
  // Comma-separated names built by need, e.g. "FwpmFilterEnum0, FwpmFreeMemory0" when those two
  // are absent.
  std::string missing;  // what was not found, for the log
  decltype(&::FwpmEngineOpen0) engineOpen = nullptr;
  decltype(&::FwpmEngineClose0) engineClose = nullptr;
  decltype(&::FwpmTransactionBegin0) transactionBegin = nullptr;
  decltype(&::FwpmTransactionCommit0) transactionCommit = nullptr;
  decltype(&::FwpmTransactionAbort0) transactionAbort = nullptr;
  decltype(&::FwpmSubLayerAdd0) subLayerAdd = nullptr;
  decltype(&::FwpmSubLayerGetByKey0) subLayerGetByKey = nullptr;
  decltype(&::FwpmSubLayerDeleteByKey0) subLayerDeleteByKey = nullptr;
  decltype(&::FwpmFilterAdd0) filterAdd = nullptr;
  decltype(&::FwpmFilterDeleteById0) filterDeleteById = nullptr;
  decltype(&::FwpmFilterCreateEnumHandle0) filterCreateEnumHandle = nullptr;
  decltype(&::FwpmFilterEnum0) filterEnum = nullptr;
  decltype(&::FwpmFilterDestroyEnumHandle0) filterDestroyEnumHandle = nullptr;
  decltype(&::FwpmFreeMemory0) freeMemory = nullptr;

  // Records the name when resolution fails and does not stop, so one log line can list every
  // missing function at once.
  template <typename F>
  void need(const SystemLibrary& library, const char* name, F& target) {
    if (library.resolve(name, target)) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }

  // An unloaded library yields just the DLL name and resolves nothing; otherwise all fourteen
  // functions are tried and the result is true only if none was missing.
  bool resolveFrom(const SystemLibrary& library) {
    if (!library.loaded()) {
      missing = "fwpuclnt.dll";
      return false;
    }
    need(library, "FwpmEngineOpen0", engineOpen);
    need(library, "FwpmEngineClose0", engineClose);
    need(library, "FwpmTransactionBegin0", transactionBegin);
    need(library, "FwpmTransactionCommit0", transactionCommit);
    need(library, "FwpmTransactionAbort0", transactionAbort);
    need(library, "FwpmSubLayerAdd0", subLayerAdd);
    need(library, "FwpmSubLayerGetByKey0", subLayerGetByKey);
    need(library, "FwpmSubLayerDeleteByKey0", subLayerDeleteByKey);
    need(library, "FwpmFilterAdd0", filterAdd);
    need(library, "FwpmFilterDeleteById0", filterDeleteById);
    need(library, "FwpmFilterCreateEnumHandle0", filterCreateEnumHandle);
    need(library, "FwpmFilterEnum0", filterEnum);
    need(library, "FwpmFilterDestroyEnumHandle0", filterDestroyEnumHandle);
    need(library, "FwpmFreeMemory0", freeMemory);
    return missing.empty();
  }
};

const FilterEngineFunctions& filterEngine() { return systemFunctions<FilterEngineFunctions>(L"fwpuclnt.dll"); }

// Logs the step together with the names gathered by resolveFrom, and returns the not-supported
// code for the caller to pass on.
int reportMissing(const char* step) {
  logError(std::string("IPv6 block: ") + step + ": the filtering platform is missing (" + filterEngine().missing +
           " not in the system folder)");
  return kFilterEngineMissing;
}

// The code is shown in decimal and in hex, e.g. 0x80320009 gives "2150760457 (0x80320009)".
std::string codeText(DWORD rc) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(rc));
  return std::to_string(rc) + " (" + hex + ")";
}

// Returns the engine's code as the caller's result. Codes with the top bit set, such as
// 0x80320009, become negative as int but stay nonzero, so callers still see a failure.
int reportFailure(const char* step, const char* call, DWORD rc) {
  logError(std::string("IPv6 block: ") + step + ": " + call + " failed, error " + codeText(rc));
  return static_cast<int>(rc);
}

// One explicit transaction of the engine: aborted unless committed.
class Transaction {
 public:
  // Nothing is opened here; the engine handle and the step name, which is used only for the abort
  // log, wait for begin.
  Transaction(HANDLE engine, const char* step) : engine_(engine), step_(step) {}
  // Aborts only a transaction that begin opened and commit did not close, so every early return in
  // block and deleteLeftover rolls the engine back. An abort failure can only be logged.
  ~Transaction() {
    if (!open_) return;
    const DWORD rc = filterEngine().transactionAbort(engine_);
    if (rc != ERROR_SUCCESS) reportFailure(step_, "FwpmTransactionAbort0", rc);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Flags 0 ask for a read-write transaction. open_ is set only on success, so a failed begin is
  // never aborted.
  DWORD begin() {
    const DWORD rc = filterEngine().transactionBegin(engine_, 0);
    open_ = rc == ERROR_SUCCESS;
    return rc;
  }
  DWORD commit() {
    const DWORD rc = filterEngine().transactionCommit(engine_);
    // A failed commit leaves the transaction to be aborted.
    if (rc == ERROR_SUCCESS) open_ = false;
    return rc;
  }

 private:
  HANDLE engine_;
  const char* step_;
  // True between a successful begin and a successful commit; the destructor reads it.
  bool open_ = false;
};

// One planned filter as the engine takes it; the structure points into this
// object, so it lives until FwpmFilterAdd0 has returned.
class EngineFilter {
 public:
  // Conditions are appended in a fixed order: loopback, remote prefix, protocol, remote port. Each
  // is present only when the plan sets that field, and a packet matches when all present
  // conditions hold.
  explicit EngineFilter(const Ipv6Filter& planned) : name_(widen("ZelQon IPv6 block: " + planned.name)) {
    filter_.displayData.name = name_.data();
    // Any layer value other than Connect goes to the receive-accept layer.
    filter_.layerKey = planned.layer == Ipv6FilterLayer::Connect ? kLayerAleAuthConnectV6 : kLayerAleAuthRecvAcceptV6;
    filter_.subLayerKey = kBlockSubLayer;
    filter_.weight.type = FWP_UINT8;  // a weight range 0..15: the engine orders within it
    filter_.weight.uint8 = planned.weight;
    // Any action other than Permit becomes a block.
    filter_.action.type = planned.action == Ipv6FilterAction::Permit ? FWP_ACTION_PERMIT : FWP_ACTION_BLOCK;

    // At most one condition per optional field, so four slots suffice and emplace_back never
    // reallocates.
    conditions_.reserve(4);
    // Matches traffic whose flags include loopback, whatever other flags are set.
    if (planned.loopback) {
      FWPM_FILTER_CONDITION0& c = conditions_.emplace_back();
      c.fieldKey = kConditionFlags;
      c.matchType = FWP_MATCH_FLAGS_ALL_SET;
      c.conditionValue.type = FWP_UINT32;
      c.conditionValue.uint32 = FWP_CONDITION_FLAG_IS_LOOPBACK;
    }
    // The condition holds a pointer to prefix_, a member of this object. That is why copying is
    // deleted: a copy would keep pointing at the original's prefix.
    if (planned.remotePrefix) {
      for (std::size_t i = 0; i < 16; ++i) prefix_.addr[i] = planned.remotePrefix->address[i];
      prefix_.prefixLength = static_cast<UINT8>(planned.remotePrefix->length);
      FWPM_FILTER_CONDITION0& c = conditions_.emplace_back();
      c.fieldKey = kConditionRemoteAddress;
      c.matchType = FWP_MATCH_EQUAL;
      c.conditionValue.type = FWP_V6_ADDR_MASK;
      c.conditionValue.v6AddrMask = &prefix_;
    }
    if (planned.protocol) {
      FWPM_FILTER_CONDITION0& c = conditions_.emplace_back();
      c.fieldKey = kConditionProtocol;
      c.matchType = FWP_MATCH_EQUAL;
      c.conditionValue.type = FWP_UINT8;
      c.conditionValue.uint8 = *planned.protocol;
    }
    if (planned.remotePort) {
      FWPM_FILTER_CONDITION0& c = conditions_.emplace_back();
      c.fieldKey = kConditionRemotePort;
      c.matchType = FWP_MATCH_EQUAL;
      c.conditionValue.type = FWP_UINT16;
      c.conditionValue.uint16 = *planned.remotePort;
    }
    // The count and the pointer are set only after the last emplace_back, so they describe the
    // final vector. With no conditions the pointer is null and the filter applies to all traffic
    // at its layer.
    filter_.numFilterConditions = static_cast<UINT32>(conditions_.size());
    filter_.filterCondition = conditions_.empty() ? nullptr : conditions_.data();
  }
  EngineFilter(const EngineFilter&) = delete;
  EngineFilter& operator=(const EngineFilter&) = delete;

  // Points into this object, so it is valid only while the EngineFilter lives.
  const FWPM_FILTER0* get() const { return &filter_; }

 private:
  // Backs displayData.name; it must not be changed after construction.
  std::wstring name_;
  FWP_V6_ADDR_AND_MASK prefix_{};
  std::vector<FWPM_FILTER_CONDITION0> conditions_;
  FWPM_FILTER0 filter_{};
};

}  // namespace

// Any close failure is logged by closeSession; nothing can be returned from a destructor.
Win32Ipv6Block::~Win32Ipv6Block() { closeSession(); }

std::string Win32Ipv6Block::mechanism() const {
  return "Windows Filtering Platform dynamic session (IPv6 connect and accept layers)";
}

// Returns 0 at once when a session is already open, so every entry point can call it first. The
// dynamic flag ties every filter and sublayer added to the lifetime of this handle.
int Win32Ipv6Block::openSession(const char* step) {
  if (engine_) return 0;
  const FilterEngineFunctions& fn = filterEngine();
  if (!fn.complete) return reportMissing(step);
  std::wstring name = kBlockName;
  FWPM_SESSION0 session{};
  session.displayData.name = name.data();
  session.flags = kSessionFlagDynamic;
  session.txnWaitTimeoutInMSec = kTransactionWaitMs;
  HANDLE engine = nullptr;
  const DWORD rc = fn.engineOpen(nullptr, RPC_C_AUTHN_WINNT, nullptr, &session, &engine);
  if (rc != ERROR_SUCCESS) return reportFailure(step, "FwpmEngineOpen0", rc);
  // Treats success with a null handle as a failure, so a non-null engine_ always means a usable
  // session.
  if (!engine) return reportFailure(step, "FwpmEngineOpen0 (success without a handle)", ERROR_INVALID_HANDLE);
  engine_ = engine;
  return 0;
}

// The state is reset even when the close fails, because the handle is no longer used. The next
// block re-adds the sublayer and holds no stale filter ids.
int Win32Ipv6Block::closeSession() {
  if (!engine_) return 0;
  const DWORD rc = filterEngine().engineClose(static_cast<HANDLE>(engine_));
  engine_ = nullptr;
  subLayerAdded_ = false;
  filterIds_.clear();
  return rc == ERROR_SUCCESS ? 0 : reportFailure("ending the session", "FwpmEngineClose0", rc);
}

// The plan is checked before any engine call, so a bad prefix leaves the current block untouched.
// New filters are added before the old ones are deleted, and any failure returns before commit, so
// the Transaction destructor aborts and the previous block stays in force.
int Win32Ipv6Block::block(const std::vector<std::string>& allowedPrefixes) {
  const char* step = "putting the block in force";
  const Ipv6BlockPlan plan = planIpv6Block(allowedPrefixes);
  if (plan.refusedPrefix) {
    logError("IPv6 block: not an IPv6 prefix: \"" + *plan.refusedPrefix + "\"; the block is left as it was");
    return ERROR_INVALID_PARAMETER;
  }
  if (const int rc = openSession(step)) return rc;
  const FilterEngineFunctions& fn = filterEngine();
  const HANDLE engine = static_cast<HANDLE>(engine_);

  Transaction transaction(engine, step);
  if (const DWORD rc = transaction.begin()) return reportFailure(step, "FwpmTransactionBegin0", rc);

  // Added once per session. A later block in the same session skips this step because
  // subLayerAdded_ is set after commit.
  if (!subLayerAdded_) {
    std::wstring name = kBlockName;
    FWPM_SUBLAYER0 subLayer{};
    subLayer.subLayerKey = kBlockSubLayer;
    subLayer.displayData.name = name.data();
    subLayer.weight = kBlockSubLayerWeight;
    const DWORD rc = fn.subLayerAdd(engine, &subLayer, nullptr);
    // One that outlived an earlier run (removeLeftover was not asked) takes the filters as well.
    if (rc == kAlreadyExists) logWarn("IPv6 block: the sublayer is there already (left by an earlier run)");
    else if (rc != ERROR_SUCCESS) return reportFailure(step, "FwpmSubLayerAdd0", rc);
  }

  // The new ids are kept apart until commit; on failure filterIds_ still names the old filters,
  // which the abort kept.
  std::vector<std::uint64_t> added;
  for (const Ipv6Filter& planned : plan.filters) {
    const EngineFilter filter(planned);
    UINT64 id = 0;
    const DWORD rc = fn.filterAdd(engine, filter.get(), nullptr, &id);
    if (rc != ERROR_SUCCESS) return reportFailure(step, ("FwpmFilterAdd0 \"" + planned.name + "\"").c_str(), rc);
    added.push_back(id);
  }
  // Deletes the previous block's filters inside the same transaction, so there is no moment with
  // neither block in force.
  for (const std::uint64_t id : filterIds_) {
    const DWORD rc = fn.filterDeleteById(engine, id);
    if (rc != ERROR_SUCCESS) return reportFailure(step, "FwpmFilterDeleteById0 (the previous block)", rc);
  }
  if (const DWORD rc = transaction.commit()) return reportFailure(step, "FwpmTransactionCommit0", rc);

  subLayerAdded_ = true;
  filterIds_ = std::move(added);
  return 0;
}

// An empty filterIds_ returns 0 without touching the engine. A non-empty one implies engine_ is
// open, because block fills it only after openSession and closeSession clears it.
int Win32Ipv6Block::lift() {
  if (filterIds_.empty()) return 0;
  const char* step = "lifting the block";
  const FilterEngineFunctions& fn = filterEngine();
  const HANDLE engine = static_cast<HANDLE>(engine_);
  DWORD rc = ERROR_SUCCESS;
  {
    // The inner scope ends the Transaction, aborting it on failure, before closeSession runs
    // below, while the handle is still open.
    Transaction transaction(engine, step);
    rc = transaction.begin();
    if (rc != ERROR_SUCCESS) reportFailure(step, "FwpmTransactionBegin0", rc);
    // Stops at the first failed deletion; the abort then restores those already deleted.
    for (std::size_t i = 0; rc == ERROR_SUCCESS && i < filterIds_.size(); ++i) {
      rc = fn.filterDeleteById(engine, filterIds_[i]);
      if (rc != ERROR_SUCCESS) reportFailure(step, "FwpmFilterDeleteById0", rc);
    }
    if (rc == ERROR_SUCCESS) {
      rc = transaction.commit();
      if (rc != ERROR_SUCCESS) reportFailure(step, "FwpmTransactionCommit0", rc);
    }
  }
  if (rc == ERROR_SUCCESS) {
    filterIds_.clear();
    return 0;
  }
  // Ending the session deletes every object it added, the filters too.
  logWarn("IPv6 block: lifting by ending the filtering platform session instead");
  // Also clears filterIds_ and subLayerAdded_, and returns the close result.
  return closeSession();
}

// found is reset first, so it stays false on every failure before the sublayer is seen. Once it is
// set it stays true even if the deletion fails.
int Win32Ipv6Block::removeLeftover(bool& found) {
  found = false;
  const char* step = "looking for a block an earlier run left";
  if (const int rc = openSession(step)) return rc;
  // Added by this session: not left by anyone.
  if (subLayerAdded_) return 0;
  const FilterEngineFunctions& fn = filterEngine();
  FWPM_SUBLAYER0* subLayer = nullptr;
  const DWORD rc = fn.subLayerGetByKey(static_cast<HANDLE>(engine_), &kBlockSubLayer, &subLayer);
  if (rc == kSubLayerNotFound) return 0;
  if (rc != ERROR_SUCCESS) return reportFailure(step, "FwpmSubLayerGetByKey0", rc);
  // Only the sublayer's existence matters here; the returned structure is freed straight away.
  fn.freeMemory(reinterpret_cast<void**>(&subLayer));
  found = true;
  logWarn("IPv6 block: the block's sublayer of an earlier run is still there: its filters and it are deleted");
  return deleteLeftover();
}

// subLayerAdded_ is left false after this, so the next block adds the sublayer afresh.
int Win32Ipv6Block::deleteLeftover() {
  const char* step = "removing the block an earlier run left";
  const FilterEngineFunctions& fn = filterEngine();
  const HANDLE engine = static_cast<HANDLE>(engine_);
  // The enumeration and the deletions in one transaction: no filter is added
  // to the sublayer unseen in between. A filter template cannot name a
  // sublayer, so every filter is listed and ours are picked by their sublayer.
  Transaction transaction(engine, step);
  if (const DWORD rc = transaction.begin()) return reportFailure(step, "FwpmTransactionBegin0", rc);
  HANDLE enumeration = nullptr;
  if (const DWORD rc = fn.filterCreateEnumHandle(engine, nullptr, &enumeration))
    return reportFailure(step, "FwpmFilterCreateEnumHandle0", rc);
  std::vector<UINT64> ours;
  DWORD rc = ERROR_SUCCESS;
  // Filters are read 256 at a time. A page shorter than that ends the loop; a list of exactly 256
  // ends when the next call returns 0.
  constexpr UINT32 kPage = 256;
  while (true) {
    FWPM_FILTER0** entries = nullptr;
    UINT32 count = 0;
    rc = fn.filterEnum(engine, enumeration, kPage, &entries, &count);
    if (rc != ERROR_SUCCESS) break;
    for (UINT32 i = 0; i < count; ++i)
      if (entries[i] && IsEqualGUID(entries[i]->subLayerKey, kBlockSubLayer)) ours.push_back(entries[i]->filterId);
    // Each page is freed before the next is requested; only the ids are kept.
    if (entries) fn.freeMemory(reinterpret_cast<void**>(&entries));
    if (count < kPage) break;
  }
  // The handle is destroyed even when an enumeration call failed; the enumeration error is
  // reported after that.
  if (const DWORD closeRc = fn.filterDestroyEnumHandle(engine, enumeration))
    reportFailure(step, "FwpmFilterDestroyEnumHandle0", closeRc);
  if (rc != ERROR_SUCCESS) return reportFailure(step, "FwpmFilterEnum0", rc);

  // The filters are deleted before the sublayer they name, and any failure aborts all of it.
  for (const UINT64 id : ours)
    if (const DWORD deleteRc = fn.filterDeleteById(engine, id))
      return reportFailure(step, "FwpmFilterDeleteById0", deleteRc);
  if (const DWORD deleteRc = fn.subLayerDeleteByKey(engine, &kBlockSubLayer))
    return reportFailure(step, "FwpmSubLayerDeleteByKey0", deleteRc);
  if (const DWORD commitRc = transaction.commit()) return reportFailure(step, "FwpmTransactionCommit0", commitRc);
  // The count includes only filters whose sublayer matched ours.
  logInfo("IPv6 block: removed " + std::to_string(ours.size()) + " filters of an earlier run and their sublayer");
  return 0;
}

}  // namespace zq::win32
