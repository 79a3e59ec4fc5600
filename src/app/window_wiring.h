#pragma once
// Which handler each control and each window event runs, one function per
// window, all in this one place. The forms call their window's function when
// they are made (the main window's: ProgramParts); the views of every
// front-end only run the models' actions. A control left out here is inert.
namespace zq {

class AdvancedSettingsForm;
class ChangePasswordForm;
class LineSelection;
class LoginForm;
class PingForm;
struct MainControls;
class ProgramParts;
class UpdateNoticeForm;

void wireLoginWindow(LoginForm& form);
// The main window, its menus, its tray icon and its line table, over the
// program's parts (the models are the context's `main`).
void wireMainWindow(ProgramParts& parts);
// Takes the main window's actions back (its models outlive the parts they run).
void unwireMainWindow(MainControls& main);
// The main window's line selection: the area titles, the mode radios, the
// search and the line table with its menu (part of wireMainWindow).
void wireLineControls(MainControls& main, LineSelection& lines);
void wirePingWindow(PingForm& form);
void wireAdvancedSettingsWindow(AdvancedSettingsForm& form);
void wireChangePasswordWindow(ChangePasswordForm& form);
void wireUpdateNoticeWindow(UpdateNoticeForm& form);

}  // namespace zq
