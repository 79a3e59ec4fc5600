#include "app/program.h"

#include <utility>

namespace zq {

namespace {

// The route type box lists the route sets before any step reads it.
RouteStore offered(MainControls& main, RouteStore routeSets) {
  offerRouteTypes(main, routeSets);
  return routeSets;
}

}  // namespace

Program::Program(AppContext& ctx, RouteStore sets, std::function<void()> runLogin, MainFormShell shell)
    : routeSets(offered(ctx.main, std::move(sets))),
      network(ctx, routeSets,
              [this] {
                // The connection the dial of this run returned, not whichever is listed first.
                ConnectionForm* connection = parts.connection();
                return connection ? connection->session().connectionHandle : RasHandle{0};
              }),
      options(ctx, network.dns.choice, [this] { network.dns.chooseDefaultDns(); }),
      steps(network, options),
      parts(ctx, std::move(runLogin), std::move(shell), steps, steps) {
  options.attach(parts);
}

RouteStore Program::loadRouteSetsBeside(const std::string& deployPath, CodePage& codePage) {
  return RouteStore::load(RouteStore::pathBeside(deployPath),
                          [&codePage](std::string_view text) { return codePage.toUtf8(text); });
}

}  // namespace zq
