#pragma once

// Leaves out Qt's notices that tell a user nothing about what they asked: the runtime
// folder the platform falls back on, and a window system feature the offscreen platform
// lacks. Every other message goes on to the handler installed before. The tools call it
// before they make their application object.
void QuietQtNotices();
