#include "WindowAttention.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// ICCCM: WM_HINTS is nine 32-bit words, the first the flags; this flag asks for attention.
constexpr std::uint32_t kUrgencyHint = 1u << 8;
constexpr std::uint32_t kWmHintsWords = 9;

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Toggles the urgency hint, keeping whatever else the hints say (input model, initial state).
void toggleUrgency(xcb_connection_t* connection, xcb_window_t window)
{
    std::array<std::uint32_t, kWmHintsWords> hints{};
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsWords),
            nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto words = std::min<std::uint32_t>(xcb_get_property_value_length(reply.get()) / 4, kWmHintsWords);
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        std::copy(value, value + words, hints.begin());
    }
    hints[0] ^= kUrgencyHint;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        kWmHintsWords, hints.data());
    xcb_flush(connection);
}

}  // namespace

void WindowAttention::showInTaskbar(QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // Taskbars leave out utility windows; a normal window type, set before the window is mapped, gets
    // it an entry while it keeps its tool-window frame.
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (type == XCB_ATOM_NONE || normal == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), type,
                        XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_flush(connection);
}

void WindowAttention::flash(QWidget& window)
{
    if (xcb_connection_t* connection = x11Connection()) {
        toggleUrgency(connection, static_cast<xcb_window_t>(window.winId()));
        return;
    }
    QApplication::alert(&window);
}
