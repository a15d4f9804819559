/*
 * Gives characters a test types their own keys on the X display by running xmodmap.
 * bindCharactersOf() picks out the new characters of a text. loadSpareKeycodes() reads the keymap
 * once with "xmodmap -pke", and spareKeycodesIn() chooses which keys to take over. One more
 * xmodmap run then binds all the new characters at once. The object keeps the spare keycodes not
 * yet used and the bindings made so far, so a keycode is handed out at most once and a character
 * is bound at most once.
 */
#include "tests/e2e/KeymapExtension.h"

#include "tests/e2e/ToolRun.h"

#include <QRegularExpression>
#include <QStringList>

namespace e2e {
namespace {

constexpr int XmodmapTimeoutMs = 15000;

// Characters the standard US map already types, and those X has no keysym for.
bool needsOwnKey(char32_t character)
{
    // Code points up to 0x9f get no key of their own, and everything above does, e.g. ü (0xFC) or
    // 日 (0x65E5).
    return character > 0x9f;
}

QString keysymName(char32_t character)
{
    // Builds the Unicode keysym name: ü becomes U00FC and 日 becomes U65E5. The width of 4 is a
    // minimum, so U+1F600 gives U1F600.
    return QStringLiteral("U%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QList<int> spareKeycodesIn(const QByteArray &keymapTable)
{
    const QRegularExpression line(QStringLiteral("^keycode\\s+(\\d+)\\s*=(.*)$"));
    QList<int> unbound;
    QList<int> multimedia;
    // A row reads like "keycode  38 = a A a A"; a row with nothing after '=' counts as unbound.
    for (const QByteArray &row : keymapTable.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(row).trimmed());
        if (!match.hasMatch())
            continue;
        const int keycode = match.captured(1).toInt();
        const QStringList symbols = match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool onlyMultimedia = std::all_of(symbols.begin(), symbols.end(), [](const QString &symbol) {
            return symbol.startsWith(QLatin1String("XF86")) || symbol == QLatin1String("NoSymbol");
        });
        if (symbols.isEmpty())
            unbound.append(keycode);
        else if (onlyMultimedia)
            multimedia.append(keycode);
    }
    // Unbound keys come first, so keys with multimedia symbols are taken only once those run out;
    // both lists keep the table's order.
    return unbound + multimedia;
}

std::optional<QByteArray> KeymapExtension::xmodmap(const QStringList &arguments)
{
    const QString program = QStringLiteral("xmodmap");
    const ToolResult result = runTool(program, arguments, environment_, XmodmapTimeoutMs);
    if (!result.succeeded()) {
        error_ = result.describe(program, arguments);
        return std::nullopt;
    }
    return result.standardOutput;
}

bool KeymapExtension::loadSpareKeycodes()
{
    // The table is read only once, and later calls use what earlier bindings left of it. A failed
    // read leaves it unset, so the next call tries again.
    if (spareKeycodes_)
        return true;
    const std::optional<QByteArray> table = xmodmap({QStringLiteral("-pke")});
    if (!table)
        return false;
    spareKeycodes_ = spareKeycodesIn(*table);
    return true;
}

bool KeymapExtension::bindCharactersOf(const QString &text)
{
    QList<char32_t> missing;
    for (char32_t character : text.toUcs4()) {
        // Duplicates are dropped, so "üü" needs one key, and characters bound by earlier calls are
        // skipped.
        if (needsOwnKey(character) && !boundKeycodes_.contains(character) && !missing.contains(character))
            missing.append(character);
    }
    if (missing.isEmpty())
        return true;
    if (!loadSpareKeycodes())
        return false;
    // This is checked before any keycode is taken, so running short leaves the spare list as it
    // was.
    if (missing.size() > spareKeycodes_->size()) {
        error_ = QStringLiteral("no spare key left to type %1 more characters").arg(missing.size());
        return false;
    }
    QStringList expressions;
    QHash<char32_t, int> bindings;
    for (char32_t character : missing) {
        const int keycode = spareKeycodes_->takeFirst();
        bindings.insert(character, keycode);
        // The same symbol with and without Shift, so no modifier state can change it.
        const QString symbol = keysymName(character);
        expressions << QStringLiteral("-e") << QStringLiteral("keycode %1 = %2 %2").arg(keycode).arg(symbol);
    }
    if (!xmodmap(expressions))
        return false;
    // Bindings are recorded only after xmodmap succeeded, so a failed run binds no character.
    boundKeycodes_.insert(bindings);
    return true;
}

} // namespace e2e
