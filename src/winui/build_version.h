#pragma once
// This build's version ("2020.5" unless the build was given another), compiled
// in a file of its own so that another version recompiles only that file.
namespace zq::winui {

const char* buildVersion();

}  // namespace zq::winui
