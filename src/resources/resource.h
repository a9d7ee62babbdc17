// Resource numbers shared by the program's code and its resource script.
#pragma once

#define IDI_PROGRAM 100
#define IDI_DOCUMENT 4
#define IDI_OPTIONS 5
#define IDI_DIALOGS 53
#define IDR_ACCELERATORS 100
#define IDR_NFOSAMPLE 800
#define IDC_LINKHAND 100
#define IDD_ABOUT 124
#define IDB_ABOUTBANNER 125
#define IDB_TOOLBAR 100
#define IDB_TOOLBARDISABLED 101
#define IDB_TOOLBARHOT 105
#define IDC_ABOUT_VERSION 1077
#define IDC_ABOUT_MAIL 1079
#define IDC_ABOUT_WEB 1081
