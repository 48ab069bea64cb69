// The Windows desktop notice, with the notification-area call it makes passed
// in, so that a test sees every call.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <memory>

#include "platform/desktop_notice.h"

namespace rvx {

using NotifyIconCall = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);

// How long the icon may stay after a "running again" notice when the shell never says that its
// balloon is done: longer than the longest time Windows can be set to show a notification
// (5 minutes).
inline constexpr std::chrono::milliseconds kPassingNoticeLimit = std::chrono::minutes(6);

// A notification-area icon of RVX (the program's icon) that shows each notice as its balloon (a
// toast on Windows 10 and later), present only while a notice stands. An urgent notice (the
// captions stopped) stands until the next one; one that is not (the captions run again) only
// until its balloon is done: the icon goes when the shell tells the icon's window that the
// balloon timed out or was clicked, or after `passingLimit` when the shell tells nothing. The
// next notice brings the icon back; the object's end takes it down. The icon's window has a
// thread of its own, which hears the shell and makes every notification-area call.
std::unique_ptr<DesktopNotice> MakeNotificationAreaNotice(
    NotifyIconCall notifyIcon, std::chrono::milliseconds passingLimit = kPassingNoticeLimit);

}  // namespace rvx
