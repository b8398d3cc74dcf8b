// System-wide hot keys F5, F8 and Ctrl+Alt+B: grabbed on the root window through xcb on X11 and
// registered with RegisterHotKey on Windows, so they reach the console whatever window has the
// keyboard. Where the platform has no such grabs (Wayland, offscreen, VNC) every grab quietly
// fails and the caller's application-wide shortcuts remain the only way in. A grabbed key is
// delivered here and nowhere else, so the caller turns its own shortcut for that key off. A held
// key counts once: its repeats are dropped.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <utility>
#include <vector>

namespace zoren::platform {

enum class HotKey { F5, F8, CtrlAltB };

class GlobalHotKeys final : public QAbstractNativeEventFilter {
 public:
  // Requires a QGuiApplication; `pressed` is called on the UI thread for every press of a
  // grabbed key.
  explicit GlobalHotKeys(std::function<void(HotKey)> pressed);
  // Releases every grab.
  ~GlobalHotKeys() override;
  GlobalHotKeys(const GlobalHotKeys&) = delete;
  GlobalHotKeys& operator=(const GlobalHotKeys&) = delete;

  // Grabs `key` system-wide. True when the system granted the grab; false when the platform has
  // no global grabs or another program holds the key.
  bool grab(HotKey key);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    HotKey key;
    unsigned keycode;    // X11: the key's code; Windows: the hot key's id
    unsigned modifiers;  // the platform's modifier bits that must be held
  };
  void releaseAll();

  std::function<void(HotKey)> pressed_;
  std::vector<Grab> grabs_;
  std::pair<unsigned, unsigned> lastRelease_{0, 0};  // X11: key code and time of the last release
};

}  // namespace zoren::platform
