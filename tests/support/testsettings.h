#pragma once

#include <QSettings>
#include <QTemporaryDir>

// A settings store of the test's own, in a temporary file: nothing a test sets reaches the user's settings
// or the next test.
class TestSettings
{
public:
    TestSettings() : m_settings(m_dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat) {}
    QSettings& settings() { return m_settings; }
    operator QSettings&() { return m_settings; }

private:
    QTemporaryDir m_dir;
    QSettings m_settings;
};
