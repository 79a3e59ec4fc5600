/*
 * Builds one program run. The route sets are first offered to the route type box, and then the
 * network configuration, hotkey, L2TP preparation, small windows and program parts are made in
 * member order, each over the ones made before it. The parts get their option hooks as lambdas
 * over this object, so they reach the hotkey, the small windows and the line change only when a
 * hook is later called. The line change is made last, in the constructor body, because it hangs up
 * and dials through the parts' connection. The destructor empties the hotkey's press handler so
 * the hotkey holds no handler into this object as its members go.
 */
#include "app/program.h"

#include <utility>

#include "core/convert.h"
#include "core/user_options.h"
#include "browser/browser_cleanup.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

// The route type box lists the route sets before any step reads it.
RouteStore offered(MainControls& main, RouteStore routeSets) {
  // Filling the box inside a member initialiser puts the route types in the box before `network`
  // is made over `routeSets`. The store is then moved back out as the member's value.
  offerRouteTypes(main, routeSets);
  return routeSets;
}

}  // namespace

Program::Program(AppContext& ctx, RouteStore sets, std::function<void()> runLogin, MainFormShell shell)
    : ctx_(ctx),
      routeSets(offered(ctx.main, std::move(sets))),
      network(ctx, routeSets,
              [this] {
                // The connection the dial of this run returned, not whichever is listed first.
                Connection* connection = parts.connection();
                // Before the dialer is created, or after it is destroyed, there is no connection,
                // and handle 0 is returned.
                return connection ? connection->session().connectionHandle : RasHandle{0};
              },
              [this](bool owed) { parts.mainForm.onUndoOwedChanged(owed); }),
      hotkey(*ctx.platform.atoms, *ctx.platform.hotKeys),
      l2tp(ctx),
      windows(ctx, network.dns.choice,
              SmallWindowLinks{[this] { return parts.vpnConnected(); }, [this] { network.dns.chooseDefaultDns(); },
                               [this] { return &parts.serviceHttp(); }}),
      parts(ctx, std::move(runLogin), std::move(shell), network, optionParts()) {
  LineChangeActions actions;
  // Each line change action goes through whichever connection exists when it runs, and does
  // nothing when no dialer exists.
  actions.hangUpForLineChange = [this] {
    if (Connection* c = parts.connection()) c->hangUpForLineChange();
  };
  actions.dialForLineChange = [this] {
    if (Connection* c = parts.connection()) c->dialForLineChange();
  };
  actions.clearBrowserData = [&ctx] { clearBrowserData(*ctx.platform.urlCache, *ctx.platform.shellFiles); };
  // This needs `parts.lineList` and `parts.connection()`, so it can only be made after `parts`.
  lineChange = std::make_unique<LineChange>(ctx, parts.lineList, std::move(actions));
  // A hotkey press runs the same line change as the menu item, passed through runHandler with the
  // context's dialogs.
  hotkey.setPressHandler([this] { runHandler(ctx_.dialogs, [this] { lineChange->onChangeLineItemClick(); }); });
  // Reading another process's command line and ending it need this.
  if (ctx.platform.processes && !ctx.platform.processes->enableDebugPrivilege())
    logWarn("the debug privilege could not be enabled; the L2TP preparation may not reach the service host");
}

// Empties the press handler, because the handler captures this.
Program::~Program() { hotkey.setPressHandler({}); }

OptionParts Program::optionParts() {
  AppContext& ctx = ctx_;
  OptionParts o;
  MainFormOptions& m = o.mainForm;
  m.loadOptions = [this](MainControls& controls, OptionFlags& flags) {
    // The loader is given a callback that applies the hotkey from the flags it has just read.
    loadUserOptions(*ctx_.platform.registry, *ctx_.platform.dataProtection, controls, flags,
                    [this](const OptionFlags& f) { hotkey.apply(f); });
  };
  // One store holds two parts, the writer and the hotkey application. It is copied into the
  // connection hooks below, so the main form and the connection store options the same way.
  m.storeOptions = OptionsStore{
      [this](const MainControls& controls) {
        storeUserOptions(*ctx_.platform.registry, *ctx_.platform.dataProtection, controls);
      },
      [this](const OptionFlags& flags) { hotkey.apply(flags); }};
  m.releaseHotkey = [this] { hotkey.release(); };
  m.showChangePassword = [this] { windows.showChangePassword(); };
  m.showAdvancedSettings = [this] { windows.showAdvancedSettings(); };
  m.onForceL2tpItemClick = [this] { l2tp.onForceL2tpItemClick(); };
  m.onChangeLineItemClick = [this] { lineChange->onChangeLineItemClick(); };
  // The hooks are, in order: the option store, the browser cleanup, the L2TP check and the
  // automatic line change tick.
  o.connection = ConnectionHooks{m.storeOptions,
                                 [&ctx] { clearBrowserData(*ctx.platform.urlCache, *ctx.platform.shellFiles); },
                                 [this] { return l2tp.check(); }, [this] { lineChange->onAutoChangeTick(); }};
  return o;
}

RouteStore Program::loadRouteSetsBeside(const std::string& deployPath, CodePage& codePage) {
  // Each text read from the file is converted from the given code page to UTF-8 before it is
  // stored.
  return RouteStore::load(RouteStore::pathBeside(deployPath),
                          [&codePage](std::string_view text) { return codePage.toUtf8(text); });
}

}  // namespace zq
