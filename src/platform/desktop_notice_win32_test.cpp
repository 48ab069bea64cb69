#include "platform/desktop_notice_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvx {
namespace {

// Every notification-area call, as the shell would receive it.
struct Call {
  DWORD message;
  UINT id;
  bool windowSet;
  DWORD infoFlags;
  std::wstring title;
  std::wstring text;
};
std::vector<Call> calls;

BOOL WINAPI RecordCall(DWORD message, PNOTIFYICONDATAW data) {
  calls.push_back({message, data->uID, data->hWnd != nullptr, data->dwInfoFlags, data->szInfoTitle,
                   data->szInfo});
  return TRUE;
}

TEST(NotificationAreaNotice, ShowsEachNoticeOnOneIconAndTakesItDownAtTheEnd) {
  calls.clear();
  {
    std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(RecordCall);
    EXPECT_TRUE(calls.empty()) << "no icon before the first notice";
    EXPECT_TRUE(notice->Show("字幕が止まりました", "マイクを許可してください。", true));
    EXPECT_TRUE(notice->Show("Captions running again", "Speech recognition delivers captions again.",
                             false));
  }
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(calls[0].infoFlags, static_cast<DWORD>(NIIF_ERROR));
  EXPECT_EQ(calls[0].title, L"字幕が止まりました");
  EXPECT_EQ(calls[0].text, L"マイクを許可してください。");
  EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_SETVERSION));
  // The later notice replaces the earlier one's balloon on the same icon.
  EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(calls[2].infoFlags, static_cast<DWORD>(NIIF_INFO));
  EXPECT_EQ(calls[2].title, L"Captions running again");
  // No icon of an ended keeper stays behind.
  EXPECT_EQ(calls[3].message, static_cast<DWORD>(NIM_DELETE));
  for (const Call& call : calls) {
    EXPECT_EQ(call.id, calls[0].id);
    EXPECT_TRUE(call.windowSet);
  }
}

TEST(NotificationAreaNotice, WithoutANoticeNoIconComesOrGoes) {
  calls.clear();
  MakeNotificationAreaNotice(RecordCall).reset();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace rvx
