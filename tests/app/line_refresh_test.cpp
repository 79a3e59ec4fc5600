/*
 * Tests the line-list refresh. The first test drives onRefreshLinesItemClick with a download
 * function and a rebuild callback given inline: an empty body shows a message and keeps the old
 * catalogue without rebuilding, while a non-empty body replaces the catalogue and rebuilds once.
 * The second logs in against the reference node and then calls refreshLineList through the service
 * download.
 */
#include "app/line_refresh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LineRefresh, EmptyBodyKeepsTheCatalogueNonEmptyReplacesItAndRebuilds) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  run.ctx.session.lineCatalogue = IniDocument::parse("[Old]\nL1=a,b,c,d|e,f\n");
  int rebuilds = 0;
  // Language index 2 selects the English message that the dialog log is checked against below.
  run.ctx.session.languageIndex = 2;
  onRefreshLinesItemClick(run.ctx, [](const Session&) { return std::string(); }, [&] { ++rebuilds; });
  EXPECT_THAT(run.dialogs.log, ElementsAre("message:Unable to update the server list, please try again later"));
  EXPECT_THAT(run.ctx.session.lineCatalogue.sectionNames(), ElementsAre("Old"));
  EXPECT_EQ(rebuilds, 0);

  run.dialogs.log.clear();
  onRefreshLinesItemClick(run.ctx, [](const Session&) { return std::string("[A]\nx=1\n[B]\ny=2\n"); }, [&] { ++rebuilds; });
  EXPECT_THAT(run.dialogs.log, IsEmpty());
  EXPECT_THAT(run.ctx.session.lineCatalogue.sectionNames(), ElementsAre("A", "B"));
  EXPECT_EQ(rebuilds, 1);
}

TEST(LineRefresh, AgainstTheReferenceNodeAfterALogin) {
  logintest::NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->controls.userNameEdit.setText("demo");
  run.form->controls.passwordEdit.setText("demo123");
  run.form->onLoginButtonClick();
  ASSERT_TRUE(run.ctx.session.loginOk);
  // The catalogue is emptied after the login, so the five sections counted below can only come
  // from this refresh.
  run.ctx.session.lineCatalogue = IniDocument();
  EXPECT_TRUE(refreshLineList(run.ctx, serviceRefreshDownload(*run.ctx.platform.http, *run.ctx.platform.codePage)));
  EXPECT_EQ(run.ctx.session.lineCatalogue.sectionNames().size(), 5u);
  bool flushed = false;
  for (const auto& r : node.node.requests()) flushed |= r.endpoint == "flushvpnlist";
  EXPECT_TRUE(flushed);
}

}  // namespace
}  // namespace zq
