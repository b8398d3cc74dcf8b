/*
 * Hides or shows the Windows task bar by finding the shell's tray window by its class name; when
 * no such window exists, or on other systems, nothing happens.
 */
#include "platform/qt/task_bar.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace zoren::platform {

void showTaskBar(bool shown) {
#if defined(Q_OS_WIN)
  if (HWND taskBar = FindWindowW(L"Shell_TrayWnd", nullptr)) ShowWindow(taskBar, shown ? SW_SHOW : SW_HIDE);
#else
  (void)shown;
#endif
}

}  // namespace zoren::platform
