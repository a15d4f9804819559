// A minimal owner of the X primary selection, as a terminal or editor is when the user selects text:
// it offers TEXT until it is killed, and appends a line "served" to SIGNAL_FILE every time a program
// has been handed the text, so that a test knows the paste has reached its target.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Interns an atom by name and creates it if absent; gives XCB_ATOM_NONE when no reply came, and
// std::free accepts a null reply.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char *argv[])
{
    // Exit code 2 means wrong usage, and exit code 1 means no display could be reached.
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_selection_source TEXT SIGNAL_FILE\n");
        return 2;
    }
    const std::string text = argv[1];
    const char *signalFile = argv[2];
    // A null display name lets the DISPLAY environment variable pick the server.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // A 1x1 input-only window that is never mapped; it only exists to own the selection and to
    // receive the SelectionRequest events.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t targets = Atom(connection, "TARGETS");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const xcb_atom_t mimeText = Atom(connection, "text/plain;charset=utf-8");
    // The list answered for TARGETS: TARGETS itself plus the three text forms accepted below.
    const std::vector<xcb_atom_t> offered{targets, utf8, mimeText, XCB_ATOM_STRING};
    // With CURRENT_TIME the selection is taken unconditionally, and whoever held PRIMARY loses it.
    xcb_set_selection_owner(connection, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(connection);
    // Said once the selection is ours, so the test clicks only after that.
    if (FILE *out = std::fopen(signalFile, "a")) {
        std::fputs("owner\n", out);
        std::fclose(out);
    }

    // Blocks for each event; xcb_wait_for_event returns null once the connection breaks, which
    // ends the program with 0.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
            // Under ICCCM, a requestor that names no property asks for the target atom to be used
            // as the property.
            xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
            bool servedText = false;
            if (request->target == targets) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
            } else if (request->target == utf8 || request->target == mimeText ||
                       request->target == XCB_ATOM_STRING) {
                // Every text target gets the same bytes, typed as the requested target, in format
                // 8 and without a terminating null.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    request->target, 8, uint32_t(text.size()), text.data());
                servedText = true;
            } else {
                // A None property in the notify tells the requestor the conversion was refused.
                property = xcb_atom_t(XCB_ATOM_NONE);
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            // With an event mask of 0, the notify goes only to the client that created the
            // requestor window.
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&notify));
            xcb_flush(connection);
            // Only actual text transfers are signalled, so a TARGETS query alone does not count as
            // a paste.
            if (servedText) {
                if (FILE *out = std::fopen(signalFile, "a")) {
                    std::fputs("served\n", out);
                    std::fclose(out);
                }
            }
        }
        std::free(event);
    }
    return 0;
}
