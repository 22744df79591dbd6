// The numbers of the program's resources and of the dialog controls it
// addresses. Both the program and res/quirlo.rc include this header, so the
// two cannot disagree.
#pragma once

// Dialog templates.
#define IDD_ABOUT 100
#define IDD_MORE_INFO 110
#define IDD_CONFIG 131

// Controls of the configuration dialog (IDOK and IDCANCEL are the
// platform's 1 and 2).
#define IDC_INFO 3
#define IDC_LEAVE_TRACE 1001
#define IDC_SPEED_X 1002
#define IDC_SPEED_Y 1003
#define IDC_RUBBER_CORNERS 1004
#define IDC_FRAMES_PER_SECOND 1005
#define IDC_PICTURE1 1006
#define IDC_PICTURE2 1007
#define IDC_PICTURE3 1008
#define IDC_PICTURE4 1009
#define IDC_BROWSE1 1010
#define IDC_BROWSE2 1011
#define IDC_BROWSE3 1012
#define IDC_BROWSE4 1013
#define IDC_CLEAR_SECONDS 1014

// Controls of the about and more-info dialogs. "Mehr..." in the about
// dialog is command 2, the number Escape and Close send as well.
#define IDC_MORE 2
#define IDC_VERSION 140
#define IDC_EDITION 142

// Strings. The framework takes the application title from string 57344.
#define IDS_PRODUCT_NAME 1
#define IDS_VERSION 4
#define IDS_EDITION 5
#define IDS_PICTURE_FILTER 74
#define IDS_APP_TITLE 57344

// Icon and cursor.
#define IDI_QUIRLO 2
#define IDC_INVISIBLE 130
