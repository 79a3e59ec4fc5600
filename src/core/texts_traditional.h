#pragma once
// Traditional Chinese is the Simplified text converted by the system's
// character mapping. These rows give a Simplified text of their own to convert
// in place of the table's, where the Traditional text says something else.
#include "core/text_column.h"

namespace zq {

// clang-format off
inline constexpr ColumnText kTraditionalSources[] = {
    {"login.loginStatusLabel", "岚鲸动态IP官方版 v2020.5"}, // Traditional shows the title
    {"connection.endedAccountExpired", "您的帐户已过期，请充值后再试"},
    {"connection.timeUsedUp", "您的帐户使用时间已用完，请充值后再试"},
    {"l2tp.forced", "强制生效完成,尝试继续连接"},
};
// clang-format on

}  // namespace zq
