#pragma once

#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace e2e {

// Gives characters outside the X keyboard map keys of their own before they are typed.
//
// xdotool types such a character by binding it to a scratch key and unbinding it right
// after the key press. A Qt program reads the new map only when it handles the mapping
// notice, by which time the key may be unbound again, so characters get lost or doubled at
// random. Binding each character once, to a key that keeps it for the rest of the session,
// leaves no such window: the map only ever grows.
class KeymapExtension
{
public:
    // `environment` must name the display (DISPLAY).
    explicit KeymapExtension(QProcessEnvironment environment) : environment_(std::move(environment)) {}

    // Binds every character of `text` outside printable ASCII that has no key of its own
    // yet. False when the map could not be read or changed, or no spare key is left.
    bool bindCharactersOf(const QString &text);
    QString errorString() const { return error_; }

private:
    bool loadSpareKeycodes();
    std::optional<QByteArray> xmodmap(const QStringList &arguments);

    QProcessEnvironment environment_;
    std::optional<QList<int>> spareKeycodes_; // read on first use
    QHash<char32_t, int> boundKeycodes_;
    QString error_;
};

// Keycodes that a test can take over: those without symbols, then those carrying only
// multimedia keys (XF86...), from the output of "xmodmap -pke".
QList<int> spareKeycodesIn(const QByteArray &keymapTable);

} // namespace e2e
