#include "app/change_password_form.h"

#include "core/convert.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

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
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

}  // namespace

ChangePasswordForm::ChangePasswordForm(AppContext& ctx, PasswordChangeRequest request, std::function<void()> close)
    : ctx_(ctx), request_(std::move(request)), close_(std::move(close)) {}

void ChangePasswordForm::onShow() {
  const Texts& t = ctx_.texts;
  ChangePasswordControls& c = controls;
  c.caption.setText(t.pick("Update Password", "修改密码"));
  c.userNameLabel.setText(t.pick("UserID:", "用户名:"));
  c.oldPasswordLabel.setText(t.pick("Password:", "旧密码:"));
  c.newPasswordLabel.setText(t.pick("New Password:", "新密码:"));
  c.confirmPasswordLabel.setText(t.pick("Confirm Password:", "确认密码:"));
  c.okButton.setText(t.pick("Submit", "修改"));
  c.cancelButton.setText(t.pick("Cancel", "取消"));
}

bool ChangePasswordForm::inputFault(std::string& message, Edit*& focus) {
  const Texts& t = ctx_.texts;
  ChangePasswordControls& c = controls;
  const std::string user = trim(c.userNameEdit.text());
  if (user.empty()) {
    message = t.pick("The user name cannot be empty", "用户名不能为空");
    focus = &c.userNameEdit;
  } else if (!lettersAndDigitsOnly(user)) {
    message = t.pick("User name can only be letters and numbers or a combination of the two",
                     "用户名只能为字母和数字或两者的组合");
    focus = &c.userNameEdit;
  } else if (trim(c.oldPasswordEdit.text()).empty()) {
    message = t.pick("Password cannot be empty", "旧密码不能为空");
    focus = &c.oldPasswordEdit;
  } else if (characterCount(trim(c.newPasswordEdit.text())) < 6) {
    message = t.pick("Need at least 6", "新密码至少6位");
    focus = &c.newPasswordEdit;
  } else if (trim(c.confirmPasswordEdit.text()).empty()) {
    message = t.pick("Confirm Password can not be empty", "确认密码不能为空");
    focus = &c.confirmPasswordEdit;
  } else if (c.newPasswordEdit.text() != c.confirmPasswordEdit.text()) {
    message = t.pick("The two input password do not match", "输入的二次密码不一致");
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
    focus->setFocus();
    return;
  }
  const std::string reply = request_ ? request_(trim(c.userNameEdit.text()), trim(c.oldPasswordEdit.text()),
                                                trim(c.newPasswordEdit.text()), trim(c.confirmPasswordEdit.text()))
                                     : std::string();
  ctx_.scheduler.processMessages();
  if (reply == "1") {
    logInfo("password change: refused, wrong user name or password");
    ctx_.dialogs.warning(t.pick("The user name or password is incorrect, please check and try again",
                                "用户名或密码不对，请核对后再试"));
  } else if (reply == "ok") {
    logInfo("password change: done");
    ctx_.dialogs.warning(t.pick("Successfully updated", "修改成功"));
    if (close_) close_();
  } else {
    logWarn("password change: failed (" + std::string(reply.empty() ? "no reply" : "unexpected reply") + ")");
    ctx_.dialogs.warning(t.pick("update failed, please try again later", "修改失败，请稍后再试"));
  }
}

void ChangePasswordForm::onCancelButtonClick() {
  if (close_) close_();
}

}  // namespace zq
