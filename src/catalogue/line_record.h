#pragma once
// The line record (`LineRecord`): one per row of the line list, made from one catalogue
// entry ("name=value", value "addr,onlinerate,marknum,l2tpstatus|mode,modekey").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zq {

struct LineRecord {
  std::string ip;          // decoded server address; pinged by the batch test
  std::string name;        // line name; column 0
  std::string delay = "NA";  // measured delay in ms, "NA" or a failure text; column 1
  std::string lostPacket;
  std::string sendTimes;
  std::int32_t lostTimes = 0;  // failed echoes
  std::string onlineRate;  // column 2, shown unchanged
  std::string l2tpStatus;
  std::string markNum;
  std::string mode;
  std::string modeKey;
};

// Turns the scrambled piece 0 into the server address.
using AddressDecoder = std::function<std::string(std::string_view scrambled)>;

// The record of one entry as a fresh row gets it (delay "NA", lostTimes 0).
// Empty pieces between separators are dropped, so later fields move forward.
LineRecord makeLineRecord(std::string_view name, std::string_view value, const AddressDecoder& decode);

}  // namespace zq
