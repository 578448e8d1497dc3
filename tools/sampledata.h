#pragma once

#include <QStringList>

// A few channels and a realistic week of events, as the statements the program itself issues: the channel
// insert (with the operator's identifier where the channel has one) and the import's insert of one airing,
// which carries the program's speech form: every sample program has one.
struct SampleData
{
    QStringList statements;
    int channels = 0;
    int events = 0;
};

SampleData SampleStatements();
