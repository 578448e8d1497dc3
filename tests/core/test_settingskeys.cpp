/*
 * Checks the list of settings as a whole, then follows one key through a settings file: its
 * default while unset, the stored value after a write, and nothing left after a remove.
 */
#include "settingskeys.h"

#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestSettingKeys : public QObject
{
    Q_OBJECT

private slots:
    // Two settings stored under one name would overwrite each other in the user's file.
    void everyKeyHasANameOfItsOwnAndADefaultOfItsType()
    {
        QSet<QString> names;
        for (const SettingKey* key : SettingKeys::all()) {
            QVERIFY2(!names.contains(key->key()), key->name);
            names.insert(key->key());
            QVERIFY2(key->key().contains(u'/'), key->name); // grouped, as the stored files have them
            QVERIFY2(qstrlen(key->meaning) > 0, key->name);
            // A setting may have no default, and then there is no type to compare.
            if (key->defaultValue.isValid())
                QVERIFY2(key->defaultValue.metaType().id() == key->type, key->name);
        }
    }

    void anUnsetKeyReadsItsDefaultAndAStoredOneItsValue()
    {
        // The file sits in a fresh temporary folder, so the user's own settings are neither read
        // nor changed, and the 12 below can come only from the key's default.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(u"z.conf"_qs), QSettings::IniFormat);
        QCOMPARE(SettingKeys::guideRefreshHours.value(settings).toInt(), 12);
        QVERIFY(!SettingKeys::guideSource.value(settings).isValid());
        SettingKeys::guideRefreshHours.setValue(settings, 3);
        QCOMPARE(settings.value(u"xmltv/refresh_hours"_qs).toInt(), 3); // the name users' files hold
        QCOMPARE(SettingKeys::guideRefreshHours.value(settings).toInt(), 3);
        SettingKeys::guideRefreshHours.remove(settings);
        QVERIFY(!settings.contains(u"xmltv/refresh_hours"_qs));
    }
};

QTEST_GUILESS_MAIN(TestSettingKeys)
#include "test_settingskeys.moc"
