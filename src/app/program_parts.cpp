/*
 * Builds the run's line list, line selection, latency checks and main form, with their callbacks
 * as lambdas over this object. The dialer, meaning the RAS components and the connection, is made
 * and destroyed only through the main form's createDialer and destroyDialer hooks. Every
 * connection handler checks that the dialer exists before it calls in. The network watch starts
 * through the main form's hook. Teardown unwires the window, stops the watch, and then drops the
 * connection before the RAS components it was built over.
 */
#include "app/program_parts.h"

#include "app/window_wiring.h"

#include "service/endpoints.h"
#include "service/scramble.h"

namespace zq {

namespace {

AddressDecoder lineAddressDecoder(const DeploymentSettings& deployment) {
  // The decoder holds `deployment` by reference, so the deployment settings must outlive every
  // copy of it.
  return [&deployment](std::string_view scrambled) { return decodeLineAddress(scrambled, deployment); };
}

}  // namespace

// Members are made in declaration order, so the lambdas passed to the public members reach
// `network_`, `ras_` and `connection_` only when they are called. mainForm is built from the
// parameter `options`, because `options_` is not made yet.
ProgramParts::ProgramParts(AppContext& context, std::function<void()> runLogin, MainFormShell shell,
                           NetworkSession& network, OptionParts options)
    : ctx(context),
      pingForm(context),
      lineSelection(context, lineList, *context.platform.clipboard,
                LineSelectionCallbacks{[this] { onConnectButtonClick(); }, [this] { latency.onPingLineButtonClick(); },
                                   [this] { network_.selectGlobalRoutes(); },
                                   [this](const std::string& name) { network_.selectRouteSet(name); },
                                   lineAddressDecoder(context.deployment)}),
      latency(context, lineList, pingForm,
              LatencyCallbacks{[this] { return ras_ ? ras_->dialer.getMessText() : std::string(); },
                               [this] { return ctx.options.on(ctx.options.taskMinFlag); },
                               lineAddressDecoder(context.deployment),
                               [this] { return connection_ ? connection_->connectedStatusText() : std::string(); }}),
      mainForm(context, mainFormParts(std::move(runLogin), options), network, std::move(shell)),
      network_(network),
      options_(std::move(options)),
      connectionControls_(context.main),
      serviceHttp_(*context.platform.http, *context.platform.codePage),
      requests_(serviceHttp_),
      networkWatch_(context, network, [this] { return connection(); }) {
  // Wiring happens only after every member has been made.
  wireMainWindow(*this);
  wirePingWindow(pingForm);
}

ProgramParts::~ProgramParts() {
  unwireMainWindow(ctx.main);
  // The watch reads the connection through its callback, so it stops before the connection goes.
  networkWatch_.stop();
  // The connection's timers point into it; stop them before it goes.
  connection_.reset();
  // The connection was made over `*ras_`, so the RAS components go after it.
  ras_.reset();
}

MainFormParts ProgramParts::mainFormParts(std::function<void()> runLogin, const OptionParts& options) {
  MainFormParts p;
  p.runLogin = std::move(runLogin);
  p.createDialer = [this] { createDialer(); };
  p.destroyDialer = [this] { destroyDialer(); };
  p.startNetworkWatch = [this] { networkWatch_.start(); };
  p.loadAreas = [this] { lineSelection.loadAreas(); };
  p.onAreaBoxChange = [this] { lineSelection.onAreaBoxChange(); };
  p.clickFirstShowTitle = [this] {
    // A negative firstShowTitle means there is no title to click.
    if (lineSelection.firstShowTitle >= 0) lineSelection.areaTitleClick(lineSelection.firstShowTitle);
  };
  p.onRouteTypeBoxChange = [this] { lineSelection.onRouteTypeBoxChange(); };
  // The line list download goes through the code-page client, as every service request does.
  p.downloadLineList = [this](const Session& session) { return fetchLineList(serviceHttp_, *ctx.platform.codePage, session); };
  p.vpnConnected = [this] { return vpnConnected(); };
  p.onConnectButtonClick = [this] { onConnectButtonClick(); };
  p.onDisconnectButtonClick = [this] { onDisconnectButtonClick(); };
  p.hangUpEntry = [this] {
    if (connection_) connection_->hangUpEntry();
  };
  // This only clears the flag.
  p.stopBatchTesting = [this] { lineList.batchTesting = false; };
  p.options = options.mainForm;
  return p;
}

void ProgramParts::createDialer() {
  // Any earlier dialer is replaced. The connection gets the connection hooks and the connection
  // controls, and sends its requests through `requests_`.
  ras_ = std::make_unique<RasComponents>(*ctx.platform.ras);
  connection_ = std::make_unique<Connection>(
      ctx, lineList, *ras_, requests_, network_,
      options_.connection,
      &connectionControls_);
}

void ProgramParts::destroyDialer() {
  // Same order as in the destructor: the connection first, then the RAS components it uses.
  connection_.reset();
  ras_.reset();
}

void ProgramParts::onConnectButtonClick() {
  if (connection_) connection_->onConnectButtonClick();
}

void ProgramParts::onDisconnectButtonClick() {
  if (connection_) connection_->onDisconnectButtonClick();
}

// False while no dialer exists.
bool ProgramParts::vpnConnected() const { return connection_ && connection_->vpnConnected(); }

}  // namespace zq
