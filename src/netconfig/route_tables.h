#pragma once
// The six route lists of the main window and the operations that fill them,
// write them into the system routing table and take them out again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netconfig/network_journal.h"
#include "netconfig/route_store.h"
#include "platform/iphelper.h"

namespace zq {

// One slot of a route list: dotted-quad texts; an empty destination marks an unused slot.
struct Tmyrouter {
  std::string destionation;
  std::string mask;
  std::string gateway;
};

constexpr std::size_t kRouteListSlots = 20000;
using Tmyrouters = std::vector<Tmyrouter>;

// What the route lists read from the rest of the program.
struct RouteTableInputs {
  std::function<std::string()> vpnClientAddress;  // "" when not connected
  std::function<std::string()> directip;          // the service's direct address
  std::function<bool()> english;                  // the interface language is English
};

class RouteTables {
 public:
  RouteTables(IpHelper& ipHelper, NetworkChanges& changes, const RouteStore& store, RouteTableInputs inputs);

  // Gives every list its slots (main window creation).
  void sizerouterlists();

  void loadrouterlist(const std::string& name);
  void loadrouterlist2(const std::string& unused = "aa");
  void loadrouterlistdef();
  void loadrouterlistdef2();
  void loadrouterlistip(const std::string& address);
  void loadrouterlistdns(const std::string& dnsList);

  void addrouterlist();
  void addrouterlist2();
  void addrouterlistdef2();
  void addrouterlistip();
  void addrouterlistdns();

  void delrouterlist();
  void delrouterlist2();
  void delrouterlistdef();
  void delrouterlistip();
  void delrouterlistdns();

  Tmyrouters routerlist, routerlist2, routerlistdef, routerlistdef2, routerlistip, routerlistdns;
  std::string routergwdef;
  std::uint32_t ifindexdef = 0;
  std::string dnsFirst, dnsSecond;  // the DNS pair last split

 private:
  enum class Field { Template, Fixed3 };
  // `what` names the list in the log line that sums up the change.
  void addList(const Tmyrouters& list, const char* what, const std::function<std::uint32_t()>& ifIndex, Field type,
               Field proto);
  void delList(const Tmyrouters& list, const char* what);

  IpHelper& ipHelper_;
  NetworkChanges& changes_;
  const RouteStore& store_;
  RouteTableInputs inputs_;
};

}  // namespace zq
