// Numbers of the program file's resources and of the dialogs' controls.
// Included by the resource script and by the code; no resource number appears elsewhere.
#pragma once

// The application manifest: the number the system reads when it creates the process.
#define IDR_MANIFEST 1

// Images
#define IDB_GLINT 110      // the glint stamped on every bubble, 13 x 12
#define IDB_INFO 108       // the info dialog's picture, 142 x 73 (shares its number with IDD_SETTINGS)
#define IDI_PLOVATKY 103   // icon group of the full-screen window class
#define IDI_PLOVATKY_IMAGE 1  // the one icon image of that group

// Dialog templates
#define IDD_INFO 101
#define IDD_SETTINGS 108

// Settings dialog controls
#define IDC_SETTINGS_OK 1007
#define IDC_SETTINGS_CANCEL 1008
#define IDC_COUNT_EDIT 1011
#define IDC_DIAMETER_EDIT 1012
#define IDC_FLASH_EDIT 1013
#define IDC_MONITORS_LIST 1014

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
