/*
 * Gives each dialog style the name the dialog library knows it by, looking it up in a table
 * indexed by the enum's numeric value.
 */
#include "components/KestrixTypes.h"

#include <array>

QString KestrixStyleName(TFDStyle style)
{
    // Entries follow the enum's order, so entry n names the value n; the array size must match the
    // enum's count.
    static constexpr std::array<const char *, 30> names{
        "Windows",
        "Amakrits",
        "Amethyst Kamri",
        "Aqua Graphite",
        "Aqua Light Slate",
        "Auric",
        "Carbon",
        "Charcoal Dark Slate",
        "Cobalt XEMedia",
        "Cyan Dusk",
        "Cyan Night",
        "Emerald Light Slate",
        "Glossy",
        "Golden Graphite",
        "Iceberg Classico",
        "Lavender Classico",
        "Light",
        "Luna",
        "Metropolis UI Black",
        "Metropolis UI Blue",
        "Metropolis UI Dark",
        "Metropolis UI Green",
        "Obsidian",
        "Ruby Graphite",
        "Sapphire Kamri",
        "Silver",
        "Slate Classico",
        "Smokey Quartz Kamri",
        "TabletDark",
        "Turquoise Gray",
    };
    const auto index = static_cast<std::size_t>(style);
    // A value outside the 30 listed, such as 40 cast in, fails the bounds check and gives an empty
    // string instead of reading past the table.
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}
