// The settings dialog: a control for each setting (numeric fields, the monitor list), stored in
// the registry on OK.
#include "settings/settings_dialog.h"

#include <cstdint>

#include "config/setting_rows.h"
#include "res/resource.h"
#include "settings/settings_store.h"
#include "sim/world.h"

namespace {

using config::SettingRow;

// The world the dialog edits, handed over when it opens.
sim::World& DialogWorld(HWND dialog) {
    return *reinterpret_cast<sim::World*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// True while the dialog puts texts into its own fields. Each field answers with change
// notifications, which are commands; they are no user's doing and load nothing, or a key that
// cannot be opened would show its pair of boxes once for every one of them.
bool fillingFields = false;

// Each setting into its control: a field shows the number, a list the item that stands for it.
void FillFields(HWND dialog) {
    const sim::Settings& s = DialogWorld(dialog).settings;
    fillingFields = true;
    for (const SettingRow& row : config::settingRows) {
        const std::int32_t value = s.*row.field;
        if (row.choiceNames != nullptr) {
            SendDlgItemMessageW(dialog, row.dialogControl, CB_SETCURSEL, static_cast<WPARAM>(value - row.low), 0);
        } else {
            // Signed decimal, "-2147483648" included: the system formats the number as "%d" would.
            SetDlgItemInt(dialog, row.dialogControl, static_cast<UINT>(value), TRUE);
        }
    }
    fillingFields = false;
}

// A field is read signed, with no success flag: an empty or unconvertible field gives 0, stored
// like any value. A list without a choice (none can be made by hand) gives CB_ERR, which no
// setting's range holds: the setting's default is stored.
std::int32_t ReadControl(HWND dialog, const SettingRow& row) {
    if (row.choiceNames == nullptr) {
        return static_cast<std::int32_t>(GetDlgItemInt(dialog, row.dialogControl, nullptr, TRUE));
    }
    const LRESULT chosen = SendDlgItemMessageW(dialog, row.dialogControl, CB_GETCURSEL, 0, 0);
    return config::ReadStored(row, row.low + static_cast<std::int32_t>(chosen));
}

void AddChoices(HWND dialog, const SettingRow& row) {
    for (std::int32_t item = 0; item <= row.high - row.low; ++item) {
        SendDlgItemMessageW(dialog, row.dialogControl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.choiceNames[item]));
    }
}

void OnSettingsInit(HWND dialog, LPARAM world) {
    SetWindowLongPtrW(dialog, DWLP_USER, world);
    for (const SettingRow& row : config::settingRows) {
        if (row.choiceNames != nullptr) AddChoices(dialog, row);
    }
    LoadSettings(DialogWorld(dialog), dialog, LoadForm::Dialog);
    // The fields show the stored settings from the start, so that opening the dialog and
    // pressing OK at once writes them back unchanged instead of storing 0, 0 and 0.
    FillFields(dialog);
}

void OnSettingsOk(HWND dialog) {
    sim::World& w = DialogWorld(dialog);
    for (const SettingRow& row : config::settingRows) w.settings.*row.field = ReadControl(dialog, row);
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
