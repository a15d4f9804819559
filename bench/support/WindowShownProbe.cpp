/*
 * Opens its own X connection and listens on the root window for maps of top-level windows.
 * waitForWindow drains those events and reads each window's _NET_WM_PID for the caller's test. For
 * an accepted process it also follows property changes, so a later opacity change is caught.
 * Events queue from construction on, so discardPendingEvents belongs just before the action being
 * timed.
 */
#include "bench/support/WindowShownProbe.h"

#include <QDeadlineTimer>
#include <QSet>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

// xcb stays null when connecting failed; an atom stays 0 when the server gave no reply for its
// name.
struct WindowShownProbe::Connection
{
    xcb_connection_t *xcb = nullptr;
    xcb_atom_t pidAtom = 0;
    xcb_atom_t opacityAtom = 0;
};

namespace {

// One blocking round trip; a missing reply yields atom 0, and the reply is released with free
// because xcb allocates it.
xcb_atom_t InternAtom(xcb_connection_t *xcb, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Reads one 32-bit CARDINAL from the property's start; an absent property or one of another type
// comes back with format 0 and yields nothing, as does a value shorter than four bytes.
std::optional<quint32> CardinalProperty(xcb_connection_t *xcb, xcb_window_t window, xcb_atom_t atom)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<quint32> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// Viewable means mapped with every ancestor mapped too.
bool IsViewable(xcb_connection_t *xcb, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace

WindowShownProbe::WindowShownProbe(const QString &display) : connection_(std::make_unique<Connection>())
{
    xcb_connection_t *xcb = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected; xcb then stays null, so isConnected reports false.
    if (xcb_connection_has_error(xcb)) {
        xcb_disconnect(xcb);
        return;
    }
    connection_->xcb = xcb;
    connection_->pidAtom = InternAtom(xcb, "_NET_WM_PID");
    connection_->opacityAtom = InternAtom(xcb, "_NET_WM_WINDOW_OPACITY");
    // Without a window manager, top-level windows are the root's children: their maps are reported there.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &mask);
    // Flushes so that the subscription reaches the server before any map the caller triggers.
    xcb_flush(xcb);
}

WindowShownProbe::~WindowShownProbe()
{
    if (connection_->xcb)
        xcb_disconnect(connection_->xcb);
}

bool WindowShownProbe::isConnected() const
{
    return connection_->xcb != nullptr;
}

void WindowShownProbe::discardPendingEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_->xcb))
        std::free(event);
}

std::optional<qint64> WindowShownProbe::waitForWindow(const std::function<bool(qint64 pid)> &acceptProcess,
                                                      std::chrono::milliseconds timeout)
{
    xcb_connection_t *xcb = connection_->xcb;
    // Windows subscribed to property changes during this call; the subscriptions themselves
    // outlive it on the server.
    QSet<xcb_window_t> watched;
    const auto shownPid = [&](xcb_window_t window) -> std::optional<qint64> {
        const std::optional<quint32> pid = CardinalProperty(xcb, window, connection_->pidAtom);
        if (!pid || !acceptProcess(*pid))
            return std::nullopt;
        if (!watched.contains(window)) {
            // Opacity may change after the map; follow the window's properties from now on.
            const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(xcb, window, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(xcb);
            watched.insert(window);
        }
        const std::optional<quint32> opacity = CardinalProperty(xcb, window, connection_->opacityAtom);
        // A window with lower opacity is not yet shown; its later PropertyNotify brings it back
        // here.
        if (IsViewable(xcb, window) && (!opacity || *opacity == 0xFFFFFFFFu))
            return *pid;
        return std::nullopt;
    };

    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(xcb)) {
            xcb_window_t window = 0;
            // Masking with 0x7F clears the sent-event bit, so events sent by other clients count
            // like the server's.
            switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                break;
            case XCB_PROPERTY_NOTIFY:
                window = reinterpret_cast<xcb_property_notify_event_t *>(event)->window;
                break;
            default:
                break;
            }
            std::free(event);
            if (!window)
                continue;
            // The first accepted, shown window ends the wait; any events still queued stay for the
            // next call.
            if (const std::optional<qint64> pid = shownPid(window))
                return pid;
        }
        // A broken connection ends the wait at once instead of polling until the time-out.
        if (xcb_connection_has_error(xcb))
            return std::nullopt;
        // Sleeps until the socket is readable, between 1 and 50 ms: with 120 ms left it waits 50,
        // with 0 left it waits 1.
        pollfd descriptor{xcb_get_file_descriptor(xcb), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 50))));
    }
    return std::nullopt;
}

bool WindowShownProbe::waitForShown(qint64 pid, std::chrono::milliseconds timeout)
{
    return waitForWindow([pid](qint64 candidate) { return candidate == pid; }, timeout).has_value();
}
