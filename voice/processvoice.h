#pragma once

#include "voice.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSettings;

// The voice name to use: the environment variable ZELINTO_VOICE, else the setting `voice/name`,
// else "pt-br" (Brazilian Portuguese). Empty values count as unset.
QString ConfiguredVoiceName(const QSettings& settings);

// The voice, spoken by a helper process (zelinto-voz) so that the speech engine, its voice data and the sound
// stack live only while there is something to say: the helper is started for the first text and let go after
// a few minutes of silence, and the program itself never loads them. Each text is acknowledged by the helper
// before Speak returns, so a text the engine refuses throws here as it would in process.
//
// Lines on the helper's standard input are texts (line breaks made blanks); it answers "ready" or "error
// <text>" once, then "queued <n>" or "refused <text>" for each text, and "spoken <n>" when one has been said.
class ProcessVoice final : public QObject, public Voice
{
    Q_OBJECT

public:
    // helperArguments: the voice name first, then the helper's options (--retrieval: synthesise without a
    // sound card, for checking).
    ProcessVoice(QString helperPath, QStringList helperArguments, QObject* parent = nullptr);
    // Ends the helper at once: what it had still to say is dropped, as with the end of the program.
    ~ProcessVoice() override;

    // Starts the helper without waiting for it (the program's start-up goes on meanwhile).
    void start();
    // Waits until the helper has its voice; throws VoiceError with the engine's text when it has none, or
    // when the helper cannot be run. Starts the helper if it is not running.
    void waitUntilReady();

    int Speak(const QString& text, int flags) override;

    // How long the helper is kept after the last text was said.
    void setSilenceMs(int ms);
    // The silence timer's handler: lets the helper go if nothing is waiting to be said.
    void letGoIfSilent();

    bool helperRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 helperPid() const { return m_process.processId(); }

signals:
    // The helper has said (or, with --retrieval, synthesised) the text Speak numbered so.
    void spoken(int streamNumber);

private:
    QByteArray nextReply();
    void readSpoken();
    void handleLine(const QByteArray& line);

    QString m_helperPath;
    QStringList m_helperArguments;
    QProcess m_process;
    QTimer m_silence;
    QByteArray m_buffered;       // the helper's output not yet split into lines
    QList<QByteArray> m_replies; // answers to the start or to a text, in order, not yet taken
    bool m_ready = false;
    bool m_lettingGo = false; // its input closed after a silence; it is ending
    int m_unsaid = 0;         // texts queued and not yet reported said
    int m_saidAhead = 0;      // texts reported said before the answer that queued them came
    int m_stuck = 0;          // silences in a row with texts unsaid
};
