/*
 * Temporarily changes one environment variable for a test. The constructor records whether the
 * variable was set and its old bytes, then sets or removes it. The destructor puts back that
 * earlier state.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Sets (or, given nullopt, removes) one environment variable for the life of this object.
class EnvironmentOverride
{
public:
    // Only the name pointer is kept, so the string must outlive this object because the destructor
    // uses it again.
    EnvironmentOverride(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *m_name;
    // Needed because qgetenv gives empty bytes both for an unset variable and for one set to
    // empty.
    bool m_wasSet;
    QByteArray m_previous;
};
