// The resource id of RVX.exe's icon (src/RVX.rc): the program's icon in Explorer, on its
// window and in the notification area. The resource compiler reads this file too, hence a
// plain macro.
#ifndef RVX_PLATFORM_PROGRAM_ICON_WIN32_H_
#define RVX_PLATFORM_PROGRAM_ICON_WIN32_H_

#define RVX_PROGRAM_ICON 1

#endif  // RVX_PLATFORM_PROGRAM_ICON_WIN32_H_
