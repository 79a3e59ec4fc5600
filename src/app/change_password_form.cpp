/*
 * Validates the change-password fields in a fixed order and, when they pass, sends the trimmed
 * values through the request callback. inputFault reports only the first fault, with its message
 * and the edit to focus. onOkButtonClick shows that message, or else makes the request and maps
 * the reply: "1" is a refusal, "ok" is success and closes the window, and anything else, including
 * an empty reply, is a failure.
 */
#include "app/change_password_form.h"

#include "app/window_wiring.h"

#include "core/convert.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

// Only ASCII letters and digits pass. Any byte of a multibyte UTF-8 character fails, and an empty
// string passes.
bool lettersAndDigitsOnly(const std::string& s) {
  for (unsigned char ch : s) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!ok) return false;
  }
  return true;
}

// Characters, not bytes: a UTF-8 text counts each lead byte once.
std::size_t characterCount(const std::string& s) {
  std::size_t n = 0;
  // Continuation bytes (10xxxxxx) are skipped: "ab" followed by one three-byte character counts 3.
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

}  // namespace

ChangePasswordForm::ChangePasswordForm(AppContext& ctx, PasswordChangeRequest request, std::function<void()> close)
    : ctx_(ctx), request_(std::move(request)), close_(std::move(close)) {
  wireChangePasswordWindow(*this);
}

void ChangePasswordForm::onShow() {
  const Texts& t = ctx_.texts;
  ChangePasswordControls& c = controls;
  c.caption.setText(t.text("changePassword.caption"));
  c.userNameLabel.setText(t.text("changePassword.userNameLabel"));
  c.oldPasswordLabel.setText(t.text("changePassword.oldPasswordLabel"));
  c.newPasswordLabel.setText(t.text("changePassword.newPasswordLabel"));
  c.confirmPasswordLabel.setText(t.text("changePassword.confirmPasswordLabel"));
  c.okButton.setText(t.text("changePassword.okButton"));
  c.cancelButton.setText(t.text("changePassword.cancelButton"));
}

bool ChangePasswordForm::inputFault(std::string& message, Edit*& focus) {
  const Texts& t = ctx_.texts;
  ChangePasswordControls& c = controls;
  // The checks run top to bottom, and the first one that fails sets both outputs.
  const std::string user = trim(c.userNameEdit.text());
  if (user.empty()) {
    message = t.text("changePassword.userNameEmpty");
    focus = &c.userNameEdit;
  } else if (!lettersAndDigitsOnly(user)) {
    message = t.text("changePassword.userNameLettersAndDigits");
    focus = &c.userNameEdit;
  } else if (trim(c.oldPasswordEdit.text()).empty()) {
    message = t.text("changePassword.oldPasswordEmpty");
    focus = &c.oldPasswordEdit;
  } else if (characterCount(trim(c.newPasswordEdit.text())) < 6) {
    message = t.text("changePassword.newPasswordTooShort");
    focus = &c.newPasswordEdit;
  } else if (trim(c.confirmPasswordEdit.text()).empty()) {
    message = t.text("changePassword.confirmPasswordEmpty");
    focus = &c.confirmPasswordEdit;
  } else if (c.newPasswordEdit.text() != c.confirmPasswordEdit.text()) {
    message = t.text("changePassword.passwordsDiffer");
    focus = &c.newPasswordEdit;
  } else {
    return false;
  }
  return true;
}

void ChangePasswordForm::onOkButtonClick() {
  const Texts& t = ctx_.texts;
  ChangePasswordControls& c = controls;
  std::string fault;
  Edit* focus = nullptr;
  if (inputFault(fault, focus)) {
    ctx_.dialogs.warning(fault);
    // Every fault branch of inputFault sets focus, so it is non-null here.
    focus->setFocus();
    return;
  }
  // With no request callback the reply is empty and ends in the failure branch.
  const std::string reply = request_ ? request_(trim(c.userNameEdit.text()), trim(c.oldPasswordEdit.text()),
                                                trim(c.newPasswordEdit.text()), trim(c.confirmPasswordEdit.text()))
                                     : std::string();
  ctx_.scheduler.processMessages();
  if (reply == "1") {
    logInfo("password change: refused, wrong user name or password");
    ctx_.dialogs.warning(t.text("changePassword.wrongUserOrPassword"));
  } else if (reply == "ok") {
    logInfo("password change: done");
    ctx_.dialogs.warning(t.text("changePassword.done"));
    if (close_) close_();
  } else {
    logWarn("password change: failed (" + std::string(reply.empty() ? "no reply" : "unexpected reply") + ")");
    ctx_.dialogs.warning(t.text("changePassword.failed"));
  }
}

void ChangePasswordForm::onCancelButtonClick() {
  if (close_) close_();
}

}  // namespace zq
