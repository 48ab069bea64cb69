// The Windows desktop notice, with the notification-area call it makes passed
// in, so that a test sees every call.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/desktop_notice.h"

namespace rvx {

using NotifyIconCall = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);

// A notification-area icon of RVX that shows each notice as its balloon (a toast on Windows 10
// and later). The icon comes with the first notice and goes with the object.
std::unique_ptr<DesktopNotice> MakeNotificationAreaNotice(NotifyIconCall notifyIcon);

}  // namespace rvx
