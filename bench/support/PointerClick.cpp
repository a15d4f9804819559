/*
 * Opens an X connection of its own, finds the root window of the screen the display name selects,
 * and probes the test extension by asking its version. click then sends a fake button press and
 * release and flushes them at once.
 */
#include "bench/support/PointerClick.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

struct PointerClick::Connection
{
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = XCB_NONE;
    bool hasTestExtension = false;
};

PointerClick::PointerClick(const QString &display) : connection_(std::make_unique<Connection>())
{
    int screenNumber = 0;
    connection_->xcb = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // The failed connection is kept so the destructor still frees it, and isReady reports it as
    // not ready.
    if (xcb_connection_has_error(connection_->xcb))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_->xcb));
    // Steps to the screen the display name chose; stopping at rem 0 guards a screen number past
    // the last.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    connection_->root = screens.data->root;
    xcb_test_get_version_reply_t *version =
        xcb_test_get_version_reply(connection_->xcb, xcb_test_get_version(connection_->xcb, 2, 2), nullptr);
    // A null reply means the extension is absent or the request failed; either way click refuses.
    connection_->hasTestExtension = version != nullptr;
    std::free(version);
}

PointerClick::~PointerClick()
{
    if (connection_->xcb)
        xcb_disconnect(connection_->xcb);
}

bool PointerClick::isReady() const
{
    return connection_->xcb && !xcb_connection_has_error(connection_->xcb) && connection_->hasTestExtension;
}

bool PointerClick::click(int button)
{
    if (!isReady())
        return false;
    for (const quint8 type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
        xcb_test_fake_input(connection_->xcb, type, quint8(button), XCB_CURRENT_TIME, connection_->root, 0, 0,
                            0);
    // Without the flush the fake events could wait in the buffer for a later request; xcb_flush
    // returns a positive value only on success.
    return xcb_flush(connection_->xcb) > 0;
}
