#pragma once

class QGuiApplication;

namespace pindra {

// An X desktop's session manager starts the programs it found running at logout again at login,
// with "-session <id>". Neither program wants that: the tray host comes back through its autostart
// entry (a second host would only open a note in the first), and a note comes back from its file,
// not from a session. So both ask never to be restarted, and "-session" is no option of theirs.
void DeclineSessionRestart(QGuiApplication &app);

} // namespace pindra
