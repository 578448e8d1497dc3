#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary working folder holding an empty tv.mdb with the program's two tables.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    QString dir() const { return m_dir.path(); }
    QString path() const; // dir()/tv.mdb

    // Plain SQLite on the file, bypassing the program's translator: for arranging rows and checking them.
    void exec(const QString& sqliteSql);
    qint64 scalar(const QString& sqliteSql);    // the first column of the first row, as an integer
    QStringList rows(const QString& sqliteSql); // each row's columns joined by "|"

    // Makes dir() the process's working directory until destruction (the program looks for tv.mdb there).
    void enter();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};
