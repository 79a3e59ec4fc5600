#pragma once
// The update notice window (its logic) and the guarded opening of the
// download address the service announces.
#include <functional>
#include <string>
#include <string_view>

#include "app/web_page.h"
#include "core/app_context.h"
#include "controls/controls.h"
#include "controls/window_actions.h"

namespace zq {

// Opens the download address the service announced (web_page.h): only a web
// address, never with administrator rights; false when it was not opened.
bool openUpdateUrl(AppContext& ctx, const std::string& url);

class UpdateNoticeForm {
 public:
  // `close` closes the (modal) window.
  // `close` closes the notice's window; a window may also set it when it is built.
  UpdateNoticeForm(AppContext& ctx, std::function<void()> close = {});
  void setClose(std::function<void()> close) { close_ = std::move(close); }

  TextControl caption{"caption", "软件更新"};
  Label noticeLabel{"noticeLabel", "已经有新版，请立即下载更新，否则可能无法使用"};  // red, word wrap
  Button downloadButton{"downloadButton", "立即下载"};
  Button laterButton{"laterButton", "下次再说"};
  WindowActions window;

  // Sets the texts in the current language.
  void onShow();
  // Download: opens the announced address, remembers the choice, closes.
  void onDownloadButtonClick();
  // Later: closes.
  void onLaterButtonClick();

 private:
  AppContext& ctx_;
  std::function<void()> close_;
};

}  // namespace zq
