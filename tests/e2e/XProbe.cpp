/*
 * Asks an X server questions directly over xcb: whether it takes connections, whether a selection
 * has an owner, and how long a window's program takes to return a _NET_WM_PING. Each query opens
 * its own connection through connectTo. The Connection deleter closes that connection on every
 * return path, and each xcb reply is freed with std::free. Between calls, no state is shared
 * except the ping serial.
 */
#include "tests/e2e/XProbe.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace e2e {
namespace {

// Deleter for unique_ptr, so the connection is disconnected however the caller leaves.
struct ConnectionCloser
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection connectTo(const QString &display)
{
    // xcb_connect returns an error object rather than null on failure; it must still be freed.
    Connection connection(xcb_connect(display.toLocal8Bit().constData(), nullptr));
    // Returning null drops the error object, and the deleter still disconnects it.
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    return connection;
}

// Resolves an atom by name and creates it if needed (only_if_exists is 0); gives XCB_ATOM_NONE
// when no reply came.
xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool displayAnswers(const QString &display)
{
    return connectTo(display) != nullptr;
}

bool selectionHasOwner(const QString &display, const QByteArray &selection)
{
    const Connection connection = connectTo(display);
    if (!connection)
        return false;
    // Here only_if_exists is 1, so asking never creates the atom, and an unknown name yields
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection.get(), xcb_intern_atom(connection.get(), 1, selection.size(), selection.constData()),
        nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selectionAtom = atom->atom;
    std::free(atom);
    // An atom nobody ever interned cannot have an owner.
    if (selectionAtom == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), selectionAtom), nullptr);
    if (!owner)
        return false;
    // An owner of XCB_NONE means the selection is currently unowned, for example before a tray has
    // claimed it.
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

std::optional<int> pingRoundTripMs(const QString &display, quint32 window, int timeoutMs)
{
    const Connection connection = connectTo(display);
    if (!connection)
        return std::nullopt;
    xcb_connection_t *const c = connection.get();
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
    // Uses the root of the first screen in the connection setup.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The answer goes to the root window, for whoever watches it or its children (Qt sends it with
    // the structure mask, others with the substructure one).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The client sends its reply to the root window, so without these events selected on root this
    // connection would never receive the reply.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    // Incremented on every call, so a late answer to an earlier ping from this process cannot pass
    // for this one; the first call sends stamp 2, the second 3.
    static uint32_t serial = 1;
    const uint32_t stamp = ++serial;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    // The ping protocol sends the message back with its data intact, and data32[2] names the
    // window, so a reply can be matched to this window.
    message.data.data32[2] = window;
    // The timer starts before sending, so the round trip includes delivery and the client's
    // handling.
    QElapsedTimer timer;
    timer.start();
    // With an event mask of 0, only the client that created the window receives the message.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(c);

    // Waiting on the connection's socket avoids a busy loop between drains of the event queue.
    pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
    while (timer.elapsed() < timeoutMs) {
        // Drains every queued event first; events other than the matching reply are dropped.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            bool answered = false;
            // The top bit of response_type marks events sent through SendEvent, as the reply is,
            // so it is masked off.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto *reply = reinterpret_cast<const xcb_client_message_event_t *>(event);
                answered = reply->window == root && reply->data.data32[0] == ping &&
                           reply->data.data32[1] == stamp && reply->data.data32[2] == window;
            }
            std::free(event);
            if (answered)
                return static_cast<int>(timer.elapsed());
        }
        // A broken connection can deliver no reply, so the wait ends at once.
        if (xcb_connection_has_error(c))
            return std::nullopt;
        ::poll(&descriptor, 1, static_cast<int>(std::max<qint64>(1, timeoutMs - timer.elapsed())));
    }
    // The budget ran out with no matching reply.
    return std::nullopt;
}

} // namespace e2e
