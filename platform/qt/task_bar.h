// The system's task bar: the console takes the whole screen, so the Windows task bar is hidden
// while it runs and shown again when it ends. Other systems have none to hide.
#pragma once

namespace zoren::platform {

void showTaskBar(bool shown);

}  // namespace zoren::platform
