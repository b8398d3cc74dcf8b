/*
 * Grabs a fixed set of keys for the whole desktop and hands each press to the callback given at
 * construction. The constructor hooks the object into Qt's native event filters, grab records each
 * granted key in grabs_, and nativeEventFilter matches incoming key events against those records;
 * releaseAll, run by the destructor, undoes the grabs. The X11 branch grabs on the root window
 * through xcb, the Windows branch registers thread hot keys, and on any other platform no grab
 * succeeds.
 */
#include "platform/qt/global_hot_keys.h"

#include <QByteArray>
#include <QGuiApplication>

#if defined(ZOREN_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace zoren::platform {

#if defined(ZOREN_HAVE_XCB)
namespace {

// X11 keysyms of the keys.
constexpr xcb_keysym_t kKeysymF5 = 0xffc2;
constexpr xcb_keysym_t kKeysymF8 = 0xffc5;
constexpr xcb_keysym_t kKeysymLowerB = 0x0062;
constexpr xcb_keysym_t kKeysymUpperB = 0x0042;

// Modifier bits that must not decide a match: Caps Lock and Num Lock (Mod2).
constexpr unsigned kLockBits = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// The modifiers a match looks at.
constexpr unsigned kRelevantBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// xcb replies and errors are allocated with malloc and belong to the caller, so these unique_ptrs
// release them with std::free.
struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};

xcb_connection_t* x11Connection() {
  auto* application = qGuiApp;
  if (application == nullptr) return nullptr;
  // Null when the application does not run on the xcb platform, so every grab fails there.
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // The first screen's root; with no screen listed, XCB_WINDOW_NONE, which grab treats as failure.
  return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The first key code that gives `keysym` in any of its columns; 0 when no key does.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym, xcb_keysym_t alternative) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // Number of key codes in the server's range, for example 248 for a range of 8 to 255.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeDeleter> mapping(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
  if (!mapping) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKeycode = mapping->keysyms_per_keycode;
  for (int code = 0; code < count; ++code) {
    for (int column = 0; column < perKeycode; ++column) {
      // The reply holds perKeycode columns for each key code in turn, starting at min_keycode.
      const xcb_keysym_t found = keysyms[code * perKeycode + column];
      if (found == keysym || found == alternative) return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
  }
  return 0;
}

}  // namespace
#endif

GlobalHotKeys::GlobalHotKeys(std::function<void(HotKey)> pressed) : pressed_(std::move(pressed)) {
  // Without an application instance the filter is never installed, so nativeEventFilter is never
  // called.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys() {
  releaseAll();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

#if defined(ZOREN_HAVE_XCB)

bool GlobalHotKeys::grab(HotKey key) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) return false;
  const xcb_window_t root = rootWindow(connection);
  if (root == XCB_WINDOW_NONE) return false;
  xcb_keycode_t keycode = 0;
  unsigned modifiers = 0;
  switch (key) {
    case HotKey::F5: keycode = keycodeOf(connection, kKeysymF5, kKeysymF5); break;
    case HotKey::F8: keycode = keycodeOf(connection, kKeysymF8, kKeysymF8); break;
    case HotKey::CtrlAltB:
      keycode = keycodeOf(connection, kKeysymLowerB, kKeysymUpperB);
      modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
      break;
  }
  // No key on the current keyboard map produces the keysym.
  if (keycode == 0) return false;
  // The grab holds with Caps Lock and Num Lock in any state.
  std::vector<unsigned> granted;
  // Grabs the same key four times: with its modifiers alone, plus Lock, plus Mod2, and plus both;
  // Ctrl+Alt+B becomes Control|Mod1 in each of those four masks.
  for (const unsigned locks : {0U, unsigned{XCB_MOD_MASK_LOCK}, unsigned{XCB_MOD_MASK_2}, kLockBits}) {
    const auto mask = static_cast<std::uint16_t>(modifiers | locks);
    // The checked request waits for the server's reply; an error, such as another client already
    // holding the combination, fails the whole grab.
    const std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(
        connection,
        xcb_grab_key_checked(connection, 1, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    if (error) {
      // Undoes the masks already granted for this key, so a failed grab leaves none of its four
      // combinations behind.
      for (const unsigned done : granted) xcb_ungrab_key(connection, keycode, root, static_cast<std::uint16_t>(done));
      xcb_flush(connection);
      return false;
    }
    granted.push_back(mask);
  }
  // Only the base modifiers are kept; releaseAll adds the lock bits again and matching strips
  // them.
  grabs_.push_back({key, keycode, modifiers});
  return true;
}

void GlobalHotKeys::releaseAll() {
  xcb_connection_t* connection = grabs_.empty() ? nullptr : x11Connection();
  if (connection != nullptr) {
    const xcb_window_t root = rootWindow(connection);
    for (const Grab& grabbed : grabs_) {
      for (const unsigned locks : {0U, unsigned{XCB_MOD_MASK_LOCK}, unsigned{XCB_MOD_MASK_2}, kLockBits}) {
        xcb_ungrab_key(connection, static_cast<xcb_keycode_t>(grabbed.keycode), root,
                       static_cast<std::uint16_t>(grabbed.modifiers | locks));
      }
    }
    // The ungrab requests are unchecked, so the flush is what sends them to the server.
    xcb_flush(connection);
  }
  grabs_.clear();
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  // Looks only at xcb events, and at none while nothing is grabbed.
  if (grabs_.empty() || eventType != QByteArrayLiteral("xcb_generic_event_t")) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event sent by another client; masking it off compares
  // just the event type.
  const int type = event->response_type & 0x7f;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  // Press and release events share their layout.
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  for (const Grab& grabbed : grabs_) {
    // Masking with kRelevantBits ignores the lock bits: Ctrl+Alt+B with Caps Lock on gives
    // Control|Mod1 and matches, while added Shift does not.
    if (key->detail != grabbed.keycode || (key->state & kRelevantBits) != grabbed.modifiers) continue;
    if (type == XCB_KEY_RELEASE) {
      // For example, a release of code 71 at time 5000 followed by a press of 71 at 5000 drops
      // that press, but a press at 5400 counts.
      lastRelease_ = {key->detail, key->time};
    } else if (lastRelease_ != std::pair<unsigned, unsigned>{key->detail, key->time}) {
      // A held key repeats as a release and a press at the same moment; only the first press counts.
      pressed_(grabbed.key);
    }
    // Returning true consumes the event, so Qt does not also deliver it to a window.
    return true;
  }
  return false;
}

#elif defined(Q_OS_WIN)

bool GlobalHotKeys::grab(HotKey key) {
  UINT virtualKey = 0;
  // MOD_NOREPEAT keeps Windows from sending more WM_HOTKEY messages while the key is held.
  UINT modifiers = MOD_NOREPEAT;
  switch (key) {
    case HotKey::F5: virtualKey = VK_F5; break;
    case HotKey::F8: virtualKey = VK_F8; break;
    case HotKey::CtrlAltB:
      virtualKey = 'B';
      modifiers |= MOD_CONTROL | MOD_ALT;
      break;
  }
  // Ids count from 1 in the order of successful grabs; the third one gets 3.
  const auto id = static_cast<unsigned>(grabs_.size() + 1);
  // A null window posts WM_HOTKEY to the calling thread's queue, where this native filter sees it.
  if (!RegisterHotKey(nullptr, static_cast<int>(id), modifiers, virtualKey)) return false;
  grabs_.push_back({key, id, modifiers});
  return true;
}

void GlobalHotKeys::releaseAll() {
  for (const Grab& grabbed : grabs_) UnregisterHotKey(nullptr, static_cast<int>(grabbed.keycode));
  grabs_.clear();
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (grabs_.empty() || eventType != QByteArrayLiteral("windows_generic_MSG")) return false;
  const auto* msg = static_cast<const MSG*>(message);
  if (msg->message != WM_HOTKEY) return false;
  for (const Grab& grabbed : grabs_) {
    // wParam carries the id the hot key was registered with.
    if (static_cast<unsigned>(msg->wParam) == grabbed.keycode) {
      pressed_(grabbed.key);
      return true;
    }
  }
  return false;
}

#else

// Without global grabs every grab fails and no native event is consumed.
bool GlobalHotKeys::grab(HotKey /*key*/) { return false; }

void GlobalHotKeys::releaseAll() { grabs_.clear(); }

bool GlobalHotKeys::nativeEventFilter(const QByteArray& /*eventType*/, void* /*message*/, qintptr* /*result*/) {
  return false;
}

#endif

}  // namespace zoren::platform
