#include "app/program_parts.h"

#include "service/endpoints.h"
#include "service/scramble.h"

namespace zq {

namespace {

AddressDecoder lineAddressDecoder(const DeploymentSettings& deployment) {
  return [&deployment](std::string_view scrambled) { return decodelineaddr(scrambled, deployment); };
}

}  // namespace

ProgramParts::ProgramParts(AppContext& context, std::function<void()> runLogin, MainFormShell shell,
                           MainFormLaterSteps& later, ConnectionSteps& connectionSteps)
    : ctx(context),
      pingForm(context),
      catalogue(context, lineList, *context.platform.clipboard,
                CatalogueCallbacks{[this] { btn_connClick(); }, [this] { latency.cesuClick(); },
                                   [this] { connectionSteps_.selectGlobalRoutes(); },
                                   [this](const std::string& name) { connectionSteps_.selectRouteSet(name); },
                                   lineAddressDecoder(context.deployment)}),
      latency(context, lineList, pingForm,
              LatencyCallbacks{[this] { return ras_ ? ras_->dialer.GetMessText() : std::string(); },
                               [this] { return ctx.options.on(ctx.options.taskminflag); },
                               lineAddressDecoder(context.deployment)}),
      mainForm(context, mainFormParts(std::move(runLogin)), later, std::move(shell)),
      connectionSteps_(connectionSteps),
      serviceHttp_(*context.platform.http, *context.platform.codePage),
      requests_(serviceHttp_) {}

ProgramParts::~ProgramParts() {
  // The connection's timers point into it; stop them before it goes.
  connection_.reset();
  ras_.reset();
}

MainFormParts ProgramParts::mainFormParts(std::function<void()> runLogin) {
  MainFormParts p;
  p.runLogin = std::move(runLogin);
  p.createDialer = [this] { createDialer(); };
  p.destroyDialer = [this] { destroyDialer(); };
  p.loadAreas = [this] { catalogue.loadAreas(); };
  p.AreaTxt2Change = [this] { catalogue.AreaTxt2Change(); };
  p.clickFirstShowTitle = [this] {
    if (catalogue._zz >= 0) catalogue.areaTitleClick(catalogue._zz);
  };
  p.routetypeChange = [this] { catalogue.routetypeChange(); };
  p.downloadLineList = [this](const Session& session) { return refreshlinelist(serviceHttp_, *ctx.platform.codePage, session); };
  p.vpnconnected = [this] { return vpnconnected(); };
  p.btn_connClick = [this] { btn_connClick(); };
  p.btn_disconnClick = [this] { btn_disconnClick(); };
  p.hangupentry = [this] {
    if (connection_) connection_->hangupentry();
  };
  p.stopBatchTesting = [this] { lineList.batchTesting = false; };
  return p;
}

void ProgramParts::createDialer() {
  ras_ = std::make_unique<RasComponents>(*ctx.platform.ras);
  connection_ = std::make_unique<ConnectionForm>(ctx, lineList, *ras_, requests_, connectionSteps_);
}

void ProgramParts::destroyDialer() {
  connection_.reset();
  ras_.reset();
}

void ProgramParts::btn_connClick() {
  if (connection_) connection_->btn_connClick();
}

void ProgramParts::btn_disconnClick() {
  if (connection_) connection_->btn_disconnClick();
}

bool ProgramParts::vpnconnected() const { return connection_ && connection_->session().vpnconnected; }

}  // namespace zq
