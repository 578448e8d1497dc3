/*
 * Turns two fixed tables, channels and programs, into a flat list of SQL insert statements,
 * without touching a database. Each channel becomes one statement and each program one for every
 * weekday it is shown on. The channel statements come first, and the caller gets the totals of
 * channels and airings along with the list.
 */
#include "sampledata.h"

#include "importstatements.h"
#include "strgeneralutils.h"

#include <QVector>

namespace {

// One row of canais; the name is also what SampleProgram uses to refer to the channel.
struct SampleChannel
{
    QString name;
    int number;
    int operatorId; // 0: the operator's identifier is left empty
};

// One program stands for several airings that share start and duration, one for each entry in
// weekdays. The channel has to be spelled exactly as in the channel table, since nothing here
// checks that it exists there.
struct SampleProgram
{
    QString name;
    QString speech; // what the voice says for it; written as it sounds where the plain name misleads
    QString channel;
    QString start;
    QVector<int> weekdays; // 1 = Sunday ... 7 = Saturday
    QString duration;
};

QString ChannelInsert(const SampleChannel& channel)
{
    // Leaving the column out, instead of writing 0, keeps a made-up identifier from being stored.
    // SBT, with 0, gets only its name and number 4; Globo also gets 21.
    if (channel.operatorId == 0)
        return QStringLiteral("insert into canais (canal,numero) values (") + TextLiteral(channel.name) +
               u',' + QString::number(channel.number) + u')';
    return QStringLiteral("insert into canais (canal,numero,idcanal) values (") + TextLiteral(channel.name) +
           u',' + QString::number(channel.number) + u',' + QString::number(channel.operatorId) + u')';
}

// Stored as an import stores an airing: with its speech form, so that every sample is announced by name.
QString AiringInsert(const SampleProgram& program, int weekday)
{
    return ImportInsertStatement(program.name, program.speech, program.channel, program.start, weekday,
                                 program.duration);
}

} // namespace

SampleData SampleStatements()
{
    // The screenshots tool repeats Globo's name and its identifier 21 as constants, so a change
    // here has to be made there too.
    const QVector<SampleChannel> channels = {
        {QStringLiteral("Globo"), 5, 21},
        {QStringLiteral("SBT"), 4, 0},
        {QStringLiteral("TV Cultura"), 2, 0},
        {QStringLiteral("GNT"), 41, 56},
        {QStringLiteral("Discovery Channel"), 53, 64},
        {QStringLiteral("Sony"), 71, 117},
    };
    // Times are HH:MM:SS text. The screenshots tool counts on two entries at its fixed Wednesday,
    // 10:42: Receitas de Família, on from 10:30 to 11:00 on weekday 4, and Novela das Nove, which
    // must be listed that day or the tool fails. The speech form is filled in even where it equals
    // the name.
    const QVector<SampleProgram> programs = {
        {QStringLiteral("Jornal da Manhã"),
         QStringLiteral("Jornal da Manhã"),
         QStringLiteral("Globo"),
         QStringLiteral("06:00:00"),
         {2, 3, 4, 5, 6},
         QStringLiteral("01:30:00")},
        {QStringLiteral("Castelo Encantado"),
         QStringLiteral("Castelo Encantádo"),
         QStringLiteral("TV Cultura"),
         QStringLiteral("08:00:00"),
         {1, 7},
         QStringLiteral("00:30:00")},
        {QStringLiteral("Esporte Total"),
         QStringLiteral("Esporte Total"),
         QStringLiteral("SBT"),
         QStringLiteral("09:00:00"),
         {1},
         QStringLiteral("02:30:00")},
        {QStringLiteral("Receitas de Família"),
         QStringLiteral("Receitas de Família"),
         QStringLiteral("GNT"),
         QStringLiteral("10:30:00"),
         {2, 4, 6},
         QStringLiteral("00:30:00")},
        {QStringLiteral("Mundo Selvagem"),
         QStringLiteral("Mundo Selvágem"),
         QStringLiteral("Discovery Channel"),
         QStringLiteral("13:00:00"),
         {1, 3, 5, 7},
         QStringLiteral("01:00:00")},
        {QStringLiteral("Sessão da Tarde"),
         QStringLiteral("Sessão da Tarde"),
         QStringLiteral("Globo"),
         QStringLiteral("15:00:00"),
         {2, 3, 4, 5, 6},
         QStringLiteral("02:00:00")},
        {QStringLiteral("Telejornal da Noite"),
         QStringLiteral("Telejornal da Noite"),
         QStringLiteral("TV Cultura"),
         QStringLiteral("19:00:00"),
         {1, 2, 3, 4, 5, 6, 7},
         QStringLiteral("00:45:00")},
        {QStringLiteral("Novela das Nove"),
         QStringLiteral("Novela das Nóve"),
         QStringLiteral("Globo"),
         QStringLiteral("21:00:00"),
         {2, 3, 4, 5, 6, 7},
         QStringLiteral("01:00:00")},
        {QStringLiteral("Grey's Anatomy"),
         QStringLiteral("Grêis Ánatomi"),
         QStringLiteral("Sony"),
         QStringLiteral("22:00:00"),
         {3, 5},
         QStringLiteral("01:00:00")},
        // Ends past midnight: on the air until the end of its day.
        {QStringLiteral("Cinema de Madrugada"),
         QStringLiteral("Cinema de Madrugáda"),
         QStringLiteral("TV Cultura"),
         QStringLiteral("23:30:00"),
         {6, 7},
         QStringLiteral("02:00:00")},
    };

    SampleData data;
    // AddSamples runs the list in this order, so the channels are in place before the airings that
    // name them.
    for (const SampleChannel& channel : channels)
        data.statements.append(ChannelInsert(channel));
    data.channels = int(channels.size());
    for (const SampleProgram& program : programs) {
        for (int weekday : program.weekdays)
            data.statements.append(AiringInsert(program, weekday));
        // Counts airings, not programs: Jornal da Manhã adds 5 for its five weekdays. The ten
        // programs give 37 events, which with the 6 channels makes 43 statements.
        data.events += int(program.weekdays.size());
    }
    return data;
}
