#include "tests/e2e/XProbe.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace e2e {
namespace {

struct ConnectionCloser
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection connectTo(const QString &display)
{
    // xcb_connect returns an error object rather than null on failure; it must still be freed.
    Connection connection(xcb_connect(display.toLocal8Bit().constData(), nullptr));
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    return connection;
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
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace e2e
