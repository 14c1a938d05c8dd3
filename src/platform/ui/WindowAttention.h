#pragma once

class QWidget;

// How a secondary window keeps an entry of its own in the taskbar and asks for the user's attention,
// as far as the platform offers either.
namespace WindowAttention {

// Lists the window in the taskbar although it is a tool window. Call while it is being shown, before
// it is mapped (from its show handler).
void showInTaskbar(QWidget& window);

// One flash: the window switches between asking for attention and not, whether it is active or not.
void flash(QWidget& window);

}  // namespace WindowAttention
