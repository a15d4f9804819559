#pragma once

#include <QString>
#include <memory>

// Clicks the pointer where it rests, through the X test extension on a connection of its own, so a
// timed click starts the moment it is asked for: no click tool has to start first.
class PointerClick
{
public:
    explicit PointerClick(const QString &display);
    ~PointerClick();

    // Whether the display is reached and has the X test extension.
    bool isReady() const;
    // Presses and releases button; the requests have left for the server when this returns.
    bool click(int button);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
