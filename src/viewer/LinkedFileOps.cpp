/*
 * Each operation runs in two halves, with a Save dialog between them when a destination is needed.
 * PlanLinkFileOperation checks the code and path and returns plain data, with the step None
 * meaning refused. CarryOutLinkFileOperation asks for confirmation if wanted, then hands that data
 * to the host. For copy, move and both kinds of shortcut, it first gets a name from the dialog and
 * passes it through CompleteLinkFileOperation. The last three functions are separate and hold the
 * rules for the shell's context menu.
 */
#include "viewer/LinkedFileOps.h"

#include <cctype>

#include "common/FileDialogRules.h"
#include "shell/InternetShortcut.h"

namespace {

bool IsAbsolutePath(const std::string& path) {
    // "C:\a" passes, while "C:a" and "C:/a" do not. The cast matters because isalpha is undefined
    // for the negative values a plain char can hold.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
        return true;
    // A network path needs something after its two backslashes, so "\\" alone is refused.
    return path.size() > 2 && path.compare(0, 2, "\\\\") == 0;
}

// A name that the shell's file operation and verbs take for exactly one file.
bool IsSingleFileName(const std::string& path) {
    if (path.empty() || path.size() >= kPathOpsBufferSize) return false;
    // Read as unsigned, bytes from 0x80 up pass instead of counting as negative and below 0x20. An
    // embedded zero is refused too, as it would split the name in NameList.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '*' || c == '?') return false;
    return true;
}

// "C:\a" gives 6 bytes: 4 characters and two zeros. Without the second zero the shell would read
// on past the end for another name.
std::vector<char> NameList(const std::string& path) {
    std::vector<char> list(path.begin(), path.end());
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

// The folder of a file, "X:\" for a file in a drive's root.
std::string FolderOfFile(const std::string& path) {
    std::string folder = FolderOfPath(path);
    // A bare "C:" means the current folder of that drive, not its root.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

TShellExecuteRequest Verb(const char* verb, const std::string& path) {
    TShellExecuteRequest request;
    request.verb = verb;
    request.file = path;
    return request;
}

}  // namespace

TLinkFileOperationPlan PlanLinkFileOperation(int code, const std::string& path, bool ask, TLinkFiles& files) {
    TLinkFileOperationPlan plan;
    // The range test relies on the codes being contiguous, 0 to 8. The plan returned here still
    // has step None and code -1.
    if (path.empty() || code < kLinkOpProperties || code > kLinkOpInternetShortcutTo) return plan;
    if (code == kLinkOpInternetShortcutTo) {
        const int kind = path.compare(0, 7, "mailto:") == 0 ? kLinkStyleMail : kLinkStyleWeb;
        plan.url = ShellAddressOfLink(kind, path);
        // A url may already be set in this plan, but its step is None, and callers go by the step.
        if (plan.url.empty() || path.size() >= kPathOpsBufferSize) return plan;
    } else if (!IsSingleFileName(path) || !IsAbsolutePath(path)) {
        return plan;
    }
    plan.code = code;
    plan.ask = ask;
    plan.path = path;

    switch (code) {
    case kLinkOpProperties:
        plan.execute = Verb("properties", path);
        plan.step = TLinkFileOperationPlan::ShellExecute;
        break;
    case kLinkOpCopy:
        plan.execute = Verb("copy", path);
        plan.step = TLinkFileOperationPlan::ShellExecute;
        break;
    case kLinkOpCut:
        plan.execute = Verb("cut", path);
        plan.step = TLinkFileOperationPlan::ShellExecute;
        break;
    case kLinkOpCopyTo:
    case kLinkOpMoveTo:
        // The target list stays empty until CompleteLinkFileOperation fills it from the chosen
        // name.
        plan.operation.func = code == kLinkOpCopyTo ? kFoCopy : kFoMove;
        plan.operation.from = NameList(path);
        plan.step = TLinkFileOperationPlan::SaveDialog;
        break;
    case kLinkOpDelete:
        plan.operation.func = kFoDelete;
        plan.operation.from = NameList(path);
        // No dialog follows a delete, so the question asked when ask is set is the only chance to
        // stop it.
        plan.step = TLinkFileOperationPlan::FileOperation;
        break;
    case kLinkOpGotoFolder: {
        const std::string folder = FolderOfFile(path);
        if (folder.empty() || !files.IsFolder(folder)) {
            // The code, ask and path were filled in above, so the plan is reset to leave nothing
            // of a refused operation in it.
            plan = TLinkFileOperationPlan{};
            return plan;
        }
        plan.execute.verb = "explore";
        // The folder travels as the working directory with no file named.
        plan.execute.hasFile = false;
        plan.execute.directory = folder;
        plan.step = TLinkFileOperationPlan::ShellExecute;
        break;
    }
    case kLinkOpShortcutTo:
    case kLinkOpInternetShortcutTo:
        plan.step = TLinkFileOperationPlan::SaveDialog;
        break;
    }
    if (plan.step == TLinkFileOperationPlan::SaveDialog) {
        plan.dialogKind = code;
        plan.dialogSource = path;
    }
    return plan;
}

TLinkFileOperationFinish CompleteLinkFileOperation(const TLinkFileOperationPlan& plan, const std::string& chosen,
                                                   const TSettings& settings) {
    TLinkFileOperationFinish finish;
    // A plan with any other step has nothing to complete, so it gives None whatever name comes
    // with it.
    if (plan.step != TLinkFileOperationPlan::SaveDialog || !IsSingleFileName(chosen)) return finish;
    switch (plan.code) {
    case kLinkOpCopyTo:
    case kLinkOpMoveTo:
        // Copying the planned operation keeps its function, source list and undo flag; only the
        // target is added.
        finish.operation = plan.operation;
        finish.operation.to = NameList(chosen);
        finish.step = TLinkFileOperationFinish::FileOperation;
        break;
    case kLinkOpShortcutTo:
        finish.shortcutPath = chosen;
        finish.shortcut = FileShortcutLink(plan.path);
        finish.step = TLinkFileOperationFinish::FileShortcut;
        break;
    case kLinkOpInternetShortcutTo:
        finish.internetShortcut = {chosen, plan.url, settings.InternetSCutUseIcon, settings.InternetSCutIconFile,
                                   IntToStr(settings.InternetSCutIconIndex)};
        finish.step = TLinkFileOperationFinish::InternetShortcut;
        break;
    default:
        break;
    }
    return finish;
}

bool WriteLinkInternetShortcut(const TInternetShortcutJob& job) {
    if (job.path.empty() || job.url.empty()) return false;
    return WriteInternetShortcut(job.path, job.url, job.useIcon, job.iconFile, job.iconIndex);
}

void CarryOutLinkFileOperation(int code, const std::string& path, bool ask, const TSettings& settings,
                               TLinkFiles& files, TLinkFileHost& host) {
    const TLinkFileOperationPlan plan = PlanLinkFileOperation(code, path, ask, files);
    if (plan.step == TLinkFileOperationPlan::None) return;
    // Planning comes first, so the user is never asked about an operation that would be refused
    // anyway.
    if (plan.ask && !ConfirmFileLink(settings, plan.path, [&](const TLinkMessage& m) { return host.ShowMessage(m); }))
        return;
    switch (plan.step) {
    case TLinkFileOperationPlan::ShellExecute:
        host.ShellExecute(plan.execute);
        return;
    case TLinkFileOperationPlan::FileOperation:
        host.FileOperation(plan.operation);
        return;
    case TLinkFileOperationPlan::SaveDialog:
        break;
    case TLinkFileOperationPlan::None:
        return;
    }
    std::string chosen;
    // Cancelling ends here, before anything has been changed.
    if (!host.SaveDialog(plan.dialogKind, plan.dialogSource, chosen)) return;
    const TLinkFileOperationFinish finish = CompleteLinkFileOperation(plan, chosen, settings);
    switch (finish.step) {
    case TLinkFileOperationFinish::FileOperation:
        host.FileOperation(finish.operation);
        break;
    case TLinkFileOperationFinish::FileShortcut:
        CreateFileShortcut(host.ShellLinks(), plan.path, finish.shortcutPath);
        break;
    case TLinkFileOperationFinish::InternetShortcut:
        WriteLinkInternetShortcut(finish.internetShortcut);
        break;
    case TLinkFileOperationFinish::None:
        break;
    }
}

TPoint ShellMenuPoint(int x, int y, TPoint clientOriginOnScreen) {
    // Both must be -1, the pair Windows sends when the menu is opened from the keyboard. A single
    // -1 can be a real position on a monitor left of or above the primary one.
    if (x == -1 && y == -1) return clientOriginOnScreen;
    return {x, y};
}

std::optional<int> ShellMenuCommandOffset(int chosen) {
    // A menu closed without a choice gives 0, which is why the commands start at 1. Command 1
    // becomes offset 0 and 32767 becomes 32766.
    if (chosen < kShellMenuFirstCommand || chosen > kShellMenuLastCommand) return std::nullopt;
    return chosen - kShellMenuFirstCommand;
}

bool IsShellMenuMessage(unsigned message, uintptr_t wParam) {
    switch (message) {
    case kWmInitMenuPopup:
    case kWmMenuChar:
        return true;
    case kWmDrawItem:
    case kWmMeasureItem:
        // A zero wParam means that a menu sent the message; otherwise it is the identifier of an
        // owner-drawn control, which the shell's handler must not get.
        return wParam == 0;
    default:
        return false;
    }
}
