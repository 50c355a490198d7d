// The settings dialog: three numeric fields and the monitor list, stored in the registry on OK.
#include "settings/settings_dialog.h"

#include <cstdint>

#include "res/resource.h"
#include "settings/settings_store.h"
#include "sim/world.h"

namespace {

// The choices of the monitor list, in the order of the modes they stand for.
constexpr const wchar_t* monitorModeNames[sim::monitorModeCount] = {
    L"Jen hlavní, ostatní černé",
    L"Každý monitor zvlášť",
    L"Přes všechny monitory",
    L"Na všech stejně",
};

// The world the dialog edits, handed over when it opens.
sim::World& DialogWorld(HWND dialog) {
    return *reinterpret_cast<sim::World*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// True while the dialog puts texts into its own fields. Each field answers with change
// notifications, which are commands; they are no user's doing and load nothing, or a key that
// cannot be opened would show its pair of boxes once for every one of them.
bool fillingFields = false;

void FillFields(HWND dialog) {
    const sim::World& w = DialogWorld(dialog);
    fillingFields = true;
    // Signed decimal, "-2147483648" included: the system formats the number as "%d" would.
    SetDlgItemInt(dialog, IDC_COUNT_EDIT, static_cast<UINT>(w.settings.bubbleCount), TRUE);
    SetDlgItemInt(dialog, IDC_DIAMETER_EDIT, static_cast<UINT>(w.settings.diameter), TRUE);
    SetDlgItemInt(dialog, IDC_FLASH_EDIT, static_cast<UINT>(w.settings.flashDuration), TRUE);
    SendDlgItemMessageW(dialog, IDC_MONITORS_LIST, CB_SETCURSEL, static_cast<WPARAM>(w.settings.monitorMode), 0);
    fillingFields = false;
}

// Signed, no success flag: an empty or unconvertible field gives 0, stored like any value.
std::int32_t ReadField(HWND dialog, int field) {
    return static_cast<std::int32_t>(GetDlgItemInt(dialog, field, nullptr, TRUE));
}

// A list without a choice (none can be made by hand) stores the first mode.
std::int32_t ReadMonitorMode(HWND dialog) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, IDC_MONITORS_LIST, CB_GETCURSEL, 0, 0);
    return sim::MonitorModeFrom(static_cast<std::int32_t>(chosen));  // CB_ERR when none is chosen
}

void OnSettingsInit(HWND dialog, LPARAM world) {
    SetWindowLongPtrW(dialog, DWLP_USER, world);
    for (const wchar_t* name : monitorModeNames) {
        SendDlgItemMessageW(dialog, IDC_MONITORS_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    LoadSettings(DialogWorld(dialog), dialog, LoadForm::Dialog);
    // The fields show the stored settings from the start, so that opening the dialog and
    // pressing OK at once writes them back unchanged instead of storing 0, 0 and 0.
    FillFields(dialog);
}

void OnSettingsOk(HWND dialog) {
    sim::World& w = DialogWorld(dialog);
    w.settings.bubbleCount = ReadField(dialog, IDC_COUNT_EDIT);
    w.settings.diameter = ReadField(dialog, IDC_DIAMETER_EDIT);
    w.settings.flashDuration = ReadField(dialog, IDC_FLASH_EDIT);
    w.settings.monitorMode = ReadMonitorMode(dialog);
    SaveSettings(w, dialog);
    EndDialog(dialog, IDCANCEL);  // the dialog's result is IDCANCEL after OK as well
}

void OnSettingsCommand(HWND dialog, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDC_SETTINGS_OK:
        OnSettingsOk(dialog);
        break;
    case IDCANCEL:
    case IDC_SETTINGS_CANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;  // the fields' notifications: nothing of their own
    }
    // Every command, typing included and also after EndDialog, refreshes the settings in
    // memory from the registry; the fields keep what they show. The notifications of the
    // dialog's own filling are the exception.
    if (!fillingFields) LoadSettings(DialogWorld(dialog), dialog, LoadForm::Dialog);
}

// A click on the dialog's background or a label puts the settings as last loaded into the
// fields, replacing whatever was typed.
void OnSettingsLButtonUp(HWND dialog) {
    FillFields(dialog);
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnSettingsInit(dialog, lParam);
        break;
    case WM_COMMAND:
        OnSettingsCommand(dialog, wParam);
        break;
    case WM_LBUTTONUP:
        OnSettingsLButtonUp(dialog);
        break;
    default:
        break;
    }
    return FALSE;  // also for WM_INITDIALOG: the dialog manager picks no default focus
}
