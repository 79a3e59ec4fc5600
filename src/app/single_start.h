#pragma once
// A start while another client runs: the running client is asked to come
// forward, or the user is told that it runs, and this start ends before it
// touches the network, the record of network changes or the settings.
#include <functional>
#include <string>

#include "core/language.h"
#include "platform/instance_claim.h"

namespace zq {

// True when this start may go on.
bool claimSingleStart(InstanceClaim& claim, const std::function<void(const std::string&)>& tellUser,
                      const Texts& texts);

// "The client is already running", in the language of `texts`.
std::string alreadyRunningText(const Texts& texts);

}  // namespace zq
