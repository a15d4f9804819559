#pragma once

#include <QString>
#include <QtGlobal>

namespace e2e {

// An X window id as xdotool and xprop take it; 0 stands for no window.
using WindowId = quint32;

// What a window must have to match; empty criteria are left out, the others must all hold.
// `name` and `className` are regular expressions (POSIX extended, as xdotool takes them)
// matched against the title and either part of WM_CLASS; anchor them ("^FormNote$") for an
// exact match.
struct WindowQuery
{
    qint64 pid = 0; // the _NET_WM_PID Qt sets on its windows
    QString name;
    QString className;

    static WindowQuery byPid(qint64 pid) { return {pid, {}, {}}; }
    static WindowQuery byName(const QString &name) { return {0, name, {}}; }
    static WindowQuery byClass(const QString &className) { return {0, {}, className}; }

    bool isEmpty() const { return pid <= 0 && name.isEmpty() && className.isEmpty(); }
    QString describe() const;
};

} // namespace e2e
