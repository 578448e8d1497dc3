#pragma once

#include <QStringList>

// A few channels and a realistic week of events, as the statements the program itself issues: the channel
// insert (with the operator's identifier where the channel has one), the editor's insert of one airing and,
// for programs with a speech form, the import's insert.
struct SampleData
{
    QStringList statements;
    int channels = 0;
    int events = 0;
};

SampleData SampleStatements();
